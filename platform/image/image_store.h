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

// A picture stretched once to the size it is drawn at and kept while it is drawn like that
// again and again: each draw after that copies (or blends) it unscaled, which costs far less
// than stretching.
struct StretchCache {
    SDL_Texture* texture = nullptr;
    const SDL_Texture* from = nullptr;  // the texture it was stretched from
    SDL_Rect source{0, 0, 0, 0};
    int width = 0;
    int height = 0;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    std::uint64_t frame = 0;  // the movie frame drawn last
    int draws = 0;            // of this stretch (and frame) in a row, counted up to 2
    int lastFrameDraws = 0;   // the same for a movie's frame before
    bool holds = false;       // the texture holds the stretch of the frame drawn last

    StretchCache() = default;
    StretchCache(const StretchCache&) = delete;
    StretchCache& operator=(const StretchCache&) = delete;
    ~StretchCache() { Drop(); }
    void Drop();
};

// One uploaded picture; the whole image and its cells share it, so releasing the whole image
// leaves its cells drawable.
struct Texture {
    SDL_Texture* texture = nullptr;     // made on first use when the renderer exists
    Pixels pixels;                      // in the texture's byte order (B, G, R, A), until it is made
    bool opaque = false;                // every pixel has full alpha: drawn without blending
    bool failed = false;                // the texture could not be made; not tried again
    std::string path;                   // for the log
    std::unique_ptr<LazyPicture> lazy;  // set for a picture decoded when drawn; then pixels stay empty
    StretchCache stretched;
    ~Texture();
};

struct ImageEntry {
    std::shared_ptr<Texture> texture;
    SDL_Rect source{0, 0, 0, 0};  // the part of the texture this handle shows
    int width = 0;
    int height = 0;
    std::shared_ptr<MovieSource> movie;            // set for a movie; then texture is null
    std::unique_ptr<StretchCache> movieStretched;  // a movie's frames stretched, made when first needed
};

HandleTable<ImageEntry>& Images();

// Wraps decoded pixels for the table; the texture follows on first use.
std::shared_ptr<Texture> MakeTexture(Pixels pixels, const std::string& path);

// Forgets which files are loaded whole (image_load.cpp); pictures still held are read again
// when loaded next.
void ForgetLoadedPictures();

// A picture whose header has been read; it is decoded when first drawn.
std::shared_ptr<Texture> MakeLazyTexture(std::unique_ptr<LazyPicture> lazy, const std::string& path);

// The texture and source rectangle to draw for a handle drawn `drawW` x `drawH` pixels large;
// false when there is nothing to draw (an invalid handle, a movie without a frame yet, a
// picture that could not be decoded, or no renderer). `opaque` may be null. `fitted`: the draw
// is a smooth unmirrored stretch of the whole picture to exactly that size (see LazyPicture).
bool ResolveImage(int handle, int drawW, int drawH, SDL_Texture** texture, SDL_Rect* source, bool* opaque = nullptr,
                  bool fitted = false);

// The picture of `handle` (which resolved to `texture`) stretched from `source` to `width` x
// `height` with `mode`, with neither blending nor opacity; drawn unscaled it gives what
// stretching `texture` on each draw gives. Made when the picture is drawn like that the second
// time in a row, or for a movie the second time one frame is drawn; null when there is none
// (a JPEG decoded when drawn at its scale, a movie that cannot tell its frames apart, a small opaque draw,
// a blended draw without smoothing, the memory for it refused).
SDL_Texture* StretchedCopy(int handle, SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                           SDL_ScaleMode mode, bool blended);

}  // namespace kit
