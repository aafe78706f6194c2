// The image table: pictures, the cells cut from them, and movies shown through an image handle.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handles.h"
#include "platform/image/decode_pool.h"
#include "platform/image/pixels.h"
#include "platform/movie/movie.h"

namespace kit {

// One uploaded picture; the whole image and its cells share it, so releasing the whole image
// leaves its cells drawable.
struct Texture {
    SDL_Texture* texture = nullptr;  // made on first use when the renderer exists
    Pixels pixels;                   // in the texture's byte order (B, G, R, A), until it is made
    bool opaque = false;             // every pixel has full alpha: drawn without blending
    bool failed = false;             // the texture could not be made; not tried again
    std::string path;                // for the log
    std::unique_ptr<LazyJpeg> lazy;  // set for a JPEG decoded when drawn; then pixels stay empty
    // The picture stretched once to the size it is drawn at without blending, when it is drawn
    // like that again and again (a background): the stretch is done once, each draw copies.
    struct Stretched {
        SDL_Texture* texture = nullptr;
        SDL_Rect source{0, 0, 0, 0};
        int width = 0;
        int height = 0;
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        int draws = 0;  // of this stretch in a row
    } stretched;
    ~Texture();
};

struct ImageEntry {
    std::shared_ptr<Texture> texture;
    SDL_Rect source{0, 0, 0, 0};        // the part of the texture this handle shows
    int width = 0;
    int height = 0;
    std::shared_ptr<MovieSource> movie;  // set for a movie; then texture is null
};

HandleTable<ImageEntry>& Images();

// Wraps decoded pixels for the table; the texture follows on first use.
std::shared_ptr<Texture> MakeTexture(Pixels pixels, const std::string& path);

// A JPEG whose header has been read; it is decoded when first drawn.
std::shared_ptr<Texture> MakeLazyTexture(std::unique_ptr<LazyJpeg> lazy, const std::string& path);

// The texture and source rectangle to draw for a handle drawn `drawW` x `drawH` pixels large;
// false when there is nothing to draw (an invalid handle, a movie without a frame yet, a
// picture that could not be decoded, or no renderer). `opaque` may be null.
bool ResolveImage(int handle, int drawW, int drawH, SDL_Texture** texture, SDL_Rect* source, bool* opaque = nullptr);

// The picture of `handle` stretched from `source` to `width` x `height` with `mode`, made the
// second time in a row it is drawn like that; null when there is none (a movie, a JPEG decoded
// when drawn, a small draw, the memory for it refused).
SDL_Texture* StretchedCopy(int handle, const SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                           SDL_ScaleMode mode);

}  // namespace kit
