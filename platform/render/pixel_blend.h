// Rows of 0xAARRGGBB pixels blended onto others with the same arithmetic, bit for bit, as
// SDL's software blits between ARGB8888 surfaces, only faster.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// What a blit with per-pixel alpha blending writes: no alpha keeps the destination, full
// alpha copies the source, and otherwise each channel, alpha included, is
// (source * weight >> 8) + (destination * (255 - alpha) >> 8), where the weight is the alpha
// for colour and 255 for the alpha channel.
void BlendPerPixelAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count);

// The source's alpha scaled by `scale`, blended: the scaled alpha is a = alpha * scale / 255,
// colour becomes colour * a / 255 + destination * (255 - a) / 255 and alpha
// a + destination alpha * (255 - a) / 255, each quotient rounded down. A scale of 255 is no
// case of its own. This is what SDL's generic blitter writes, and what its software geometry
// writes for triangles whose vertices carry the opacity `scale`.
void BlendScaledAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count, std::uint8_t scale);

// What the same blit writes with the source's alpha modulated by `alphaMod`: an alphaMod of
// 255 scales nothing and blends as BlendPerPixelAlphaRow, any other as BlendScaledAlphaRow.
void BlendModulatedAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count, std::uint8_t alphaMod);

}  // namespace kit
