// Small pictures of every format the kit reads, written by our own code or the codec
// libraries' writers, for the image tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/pixels.h"

namespace fixtures {

// A 5 x 3 picture: every pixel a different colour, alpha 255, 128 and 0 in turn.
kit::Pixels Sample();
// The same picture with full alpha everywhere.
kit::Pixels OpaqueSample();
// 7 x 4 with runs of equal pixels that cross row ends (for run-length coding).
kit::Pixels Stripes();
// Any size, one colour.
kit::Pixels Solid(int width, int height, std::uint32_t rgba);
// Any size, pixels of every colour and alpha from the seed, transparent and opaque ones among them.
kit::Pixels Noise(int width, int height, std::uint32_t seed);

std::string Png(const kit::Pixels& p);
std::string Jpeg(const kit::Pixels& p, int quality, bool grey = false, bool progressive = false);
// Written through a file in `folder`, with LZW and one row per strip.
std::string Tiff(const kit::Pixels& p, const std::string& folder);

std::string Bmp24(const kit::Pixels& p);                 // bottom-up
std::string Bmp32Alpha(const kit::Pixels& p);            // top-down, 124-byte header with an alpha mask
std::string BmpPalette(const kit::Pixels& p, int bits);  // 4 or 8 bits; the picture must be opaque
std::string BmpRle8(const kit::Pixels& p);               // opaque; runs and literal packets

std::string Tga24(const kit::Pixels& p);      // bottom-up, plain
std::string Tga32Rle(const kit::Pixels& p);   // top-down, run-length coded, 8 alpha bits
std::string TgaMapped(const kit::Pixels& p);  // colour-mapped, opaque

std::string DdsArgb(const kit::Pixels& p);  // 32-bit with channel masks
// A DDS header for `fourCc` blocks followed by `blocks`.
std::string DdsBlocks(int width, int height, const char* fourCc, const std::vector<std::uint8_t>& blocks);

// Headers that claim an enormous picture, with little or no data behind them.
std::string HugePng();
std::string HugeBmp();
std::string HugeTga();
std::string HugeDds();
std::string HugeTiff();
std::string HugeJpeg();

}  // namespace fixtures
