#include "platform/movie/frame_stretch.h"

namespace kit {

bool StretchFrame(const std::uint8_t* from, int fromPitch, int fromW, int fromH, std::uint8_t* to, int toPitch, int toW,
                  int toH, SDL_ScaleMode mode) {
    // Surfaces over the buffers only: SDL's stretches touch no state shared with the renderer,
    // so they may run off the main thread.
    SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(from), fromW, fromH, 32, fromPitch,
                                                         SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(to, toW, toH, 32, toPitch, SDL_PIXELFORMAT_ARGB8888);
    bool done = false;
    if (in != nullptr && out != nullptr) {
        SDL_Rect source{0, 0, fromW, fromH};
        SDL_Rect target{0, 0, toW, toH};
        done = (mode == SDL_ScaleModeNearest ? SDL_SoftStretch(in, &source, out, &target)
                                             : SDL_SoftStretchLinear(in, &source, out, &target)) == 0;
    }
    SDL_FreeSurface(in);
    SDL_FreeSurface(out);
    return done;
}

}  // namespace kit
