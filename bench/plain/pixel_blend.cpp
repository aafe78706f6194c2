// What blending a full-screen translucent picture costs through the kit's rows against
// SDL_BlitSurface between the same ARGB8888 surfaces: per-pixel alpha, and with an alpha
// modulation. The picture has the alpha mix of a real translucent base picture: about 86%
// of its pixels partly transparent, the rest fully transparent or opaque, in smooth areas.
// Usage: bench_pixel_blend [rounds, default 40]
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/plain/bench_support.h"
#include "platform/render/pixel_blend.h"
#include "platform/render/row_bands.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
using Frame = std::vector<std::uint32_t>;

// Alpha follows a smooth field, cut at its 7th and 93rd percentiles into no, partial and
// full alpha.
Frame Picture() {
    std::vector<double> field(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            field[static_cast<std::size_t>(y) * kWidth + x] =
                0.6 * x / kWidth + 0.4 * y / kHeight + 0.1 * std::sin(x * 0.01) * std::cos(y * 0.013);
        }
    }
    std::vector<double> sorted = field;
    std::sort(sorted.begin(), sorted.end());
    double low = sorted[sorted.size() * 7 / 100];
    double high = sorted[sorted.size() * 93 / 100];
    Frame p(field.size());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
            double t = field[at];
            std::uint32_t a = t < low     ? 0
                              : t >= high ? 255
                                          : 1 + static_cast<std::uint32_t>((t - low) / (high - low) * 253);
            std::uint32_t r = static_cast<std::uint32_t>(x * 255 / kWidth);
            std::uint32_t g = static_cast<std::uint32_t>(y * 255 / kHeight);
            std::uint32_t b = static_cast<std::uint32_t>((x ^ y) & 0xFF);
            p[at] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return p;
}

Frame Backdrop() {
    Frame d(static_cast<std::size_t>(kWidth) * kHeight);
    std::uint32_t seed = 3;
    for (std::uint32_t& v : d) {
        seed = seed * 1664525u + 1013904223u;
        v = 0xFF000000u | (seed >> 8);
    }
    return d;
}

SDL_Surface* Surface(Frame& f) {
    return SDL_CreateRGBSurfaceWithFormatFrom(f.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_ARGB8888);
}

// The median time of `rounds` calls of `draw`, in seconds.
double Time(int rounds, const std::function<void()>& draw) {
    std::vector<double> times;
    draw();
    for (int i = 0; i < rounds; ++i) {
        double start = bench::Seconds();
        draw();
        times.push_back(bench::Seconds() - start);
    }
    return bench::Median(times);
}

void Rows(const Frame& src, Frame& dst, int first, int end, std::uint8_t alphaMod) {
    for (int y = first; y < end; ++y) {
        std::size_t at = static_cast<std::size_t>(y) * kWidth;
        kit::BlendModulatedAlphaRow(src.data() + at, dst.data() + at, kWidth, alphaMod);
    }
}

// Times SDL's blit and the kit's rows, serial and in bands, and checks once that they agree.
void Compare(const char* what, int rounds, Frame& src, const Frame& backdrop, std::uint8_t alphaMod) {
    Frame sdlOut = backdrop;
    Frame kitOut = backdrop;
    SDL_Surface* s = Surface(src);
    SDL_Surface* d = Surface(sdlOut);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(s, alphaMod);
    SDL_BlitSurface(s, nullptr, d, nullptr);
    Rows(src, kitOut, 0, kHeight, alphaMod);
    std::printf("%s: the kit's rows give %s pixels\n", what, sdlOut == kitOut ? "SDL's" : "DIFFERENT");

    double sdl = Time(rounds, [&] { SDL_BlitSurface(s, nullptr, d, nullptr); });
    double serial = Time(rounds, [&] { Rows(src, kitOut, 0, kHeight, alphaMod); });
    double bands = Time(rounds, [&] {
        kit::ForRowBands(kHeight, kWidth, [&](int first, int end) { Rows(src, kitOut, first, end, alphaMod); });
    });
    std::printf("  %-58s %9.2f ms\n", "SDL_BlitSurface (baseline)", sdl * 1000);
    bench::Ratio("kit rows, one thread", serial, sdl, 0.25);
    bench::Ratio("kit rows in bands (ForRowBands)", bands, sdl, 0.25);
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    Frame src = Picture();
    std::size_t partial = 0;
    for (std::uint32_t v : src) partial += (v >> 24) != 0 && (v >> 24) != 255;
    std::printf("%dx%d picture, %.1f%% of its pixels partly transparent; median of %d rounds\n", kWidth, kHeight,
                100.0 * static_cast<double>(partial) / static_cast<double>(src.size()), rounds);
    Frame backdrop = Backdrop();
    Compare("Per-pixel alpha", rounds, src, backdrop, 255);
    Compare("Alpha modulated to 160", rounds, src, backdrop, 160);
    return 0;
}
