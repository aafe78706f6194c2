// A converted movie frame stretched to the size it is drawn at, on the decoding thread, with
// the stretch the software renderer draws with: the pixels are those a draw would give, and
// the frame that shows it only copies them.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kit {

// Stretches a `fromW` x `fromH` BGRA frame (rows `fromPitch` bytes apart) over a `toW` x `toH`
// one (rows `toPitch` bytes apart) as the renderer stretches a picture with `mode`. False when
// SDL refuses; the target is then undefined.
bool StretchFrame(const std::uint8_t* from, int fromPitch, int fromW, int fromH, std::uint8_t* to, int toPitch, int toW,
                  int toH, SDL_ScaleMode mode);

}  // namespace kit
