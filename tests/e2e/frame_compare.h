// Comparing frames the program saved (SORVIK_SAVE_FRAMES) as BMP files.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

// Mean brightness (0..255) of a saved frame; -1 when it cannot be read.
inline double Brightness(const std::string& bmp) {
    SDL_Surface* s = SDL_LoadBMP(bmp.c_str());
    if (s == nullptr) return -1;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (rgb == nullptr) return -1;
    double sum = 0;
    const Uint32* px = static_cast<const Uint32*>(rgb->pixels);
    const int count = rgb->w * rgb->h;
    for (int i = 0; i < count; ++i) {
        Uint32 p = px[i];
        sum += (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3.0;
    }
    SDL_FreeSurface(rgb);
    return sum / count;
}

// Mean difference (0..255) of two saved frames of the same size; -1 when one cannot be read.
inline double Difference(const std::string& a, const std::string& b) {
    SDL_Surface* sa = SDL_LoadBMP(a.c_str());
    SDL_Surface* sb = SDL_LoadBMP(b.c_str());
    SDL_Surface* ra = sa ? SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Surface* rb = sb ? SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    double result = -1;
    if (ra != nullptr && rb != nullptr && ra->w == rb->w && ra->h == rb->h) {
        const Uint32* pa = static_cast<const Uint32*>(ra->pixels);
        const Uint32* pb = static_cast<const Uint32*>(rb->pixels);
        const int count = ra->w * ra->h;
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            for (int shift : {16, 8, 0}) sum += std::abs(int((pa[i] >> shift) & 255) - int((pb[i] >> shift) & 255));
        }
        result = sum / (3.0 * count);
    }
    for (SDL_Surface* surface : {sa, sb, ra, rb}) {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    return result;
}

// The share (0..1) of pixels of two saved frames of the same size where a channel differs by
// more than `levels`; -1 when one cannot be read.
inline double ShareDifferingBy(const std::string& a, const std::string& b, int levels) {
    SDL_Surface* sa = SDL_LoadBMP(a.c_str());
    SDL_Surface* sb = SDL_LoadBMP(b.c_str());
    SDL_Surface* ra = sa ? SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Surface* rb = sb ? SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    double result = -1;
    if (ra != nullptr && rb != nullptr && ra->w == rb->w && ra->h == rb->h) {
        const Uint32* pa = static_cast<const Uint32*>(ra->pixels);
        const Uint32* pb = static_cast<const Uint32*>(rb->pixels);
        const int count = ra->w * ra->h;
        int differing = 0;
        for (int i = 0; i < count; ++i) {
            bool differs = false;
            for (int shift : {16, 8, 0}) {
                differs = differs || std::abs(int((pa[i] >> shift) & 255) - int((pb[i] >> shift) & 255)) > levels;
            }
            differing += differs;
        }
        result = double(differing) / count;
    }
    for (SDL_Surface* surface : {sa, sb, ra, rb}) {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    return result;
}
