// The image table: pictures, the cells cut from them, and movies shown through an image handle.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/handles.h"
#include "platform/movie/movie.h"

namespace kit {

// Decoded pixels, RGBA 8 bits per channel, rows top to bottom without padding.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// One uploaded picture; the whole image and its cells share it, so releasing the whole image
// leaves its cells drawable.
struct Texture {
    SDL_Texture* texture = nullptr;  // made on first use when the renderer exists
    Pixels pixels;                   // kept until the texture is made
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

// The texture and source rectangle to draw for a handle; false when there is nothing to draw.
bool ResolveImage(int handle, SDL_Texture** texture, SDL_Rect* source);

}  // namespace kit
