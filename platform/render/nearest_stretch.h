// A picture stretched with nearest-pixel sampling, giving the same pixels as SDL's own
// nearest stretch (SDL_SoftStretch) but over several threads.
#pragma once

#include <cstdint>

namespace kit {

// Stretches a `fromW` x `fromH` picture (rows `fromPitch` pixels apart) over a `toW` x `toH`
// one (rows `toPitch` apart). Sizes must be positive and below 32768.
void StretchNearest(const std::uint32_t* from, int fromPitch, int fromW, int fromH, std::uint32_t* to, int toPitch,
                    int toW, int toH);

}  // namespace kit
