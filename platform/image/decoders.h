// The picture decoders, each a cheap header check and a decode into Pixels. DecodePicture
// tries them in order; none of them logs, touches a device or ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/pixels.h"

namespace kit {

bool LooksLikePng(const std::uint8_t* d, std::size_t n);
bool DecodePng(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason);

bool LooksLikeJpeg(const std::uint8_t* d, std::size_t n);
bool DecodeJpeg(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason);
// The size, and whether the data holds a whole picture, without decoding it.
bool ReadJpegHeader(const std::uint8_t* d, std::size_t n, int* width, int* height, std::string* reason);
// Decodes at 1/`denominator` (1, 2, 4 or 8) of the full size, in the textures' byte order.
bool DecodeJpegScaled(const std::uint8_t* d, std::size_t n, int denominator, ArgbPixels* out, std::string* reason);

bool LooksLikeTiff(const std::uint8_t* d, std::size_t n);
bool DecodeTiff(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason);

bool LooksLikeBmp(const std::uint8_t* d, std::size_t n);
bool DecodeBmp(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason);

bool LooksLikeDds(const std::uint8_t* d, std::size_t n);
bool DecodeDds(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason);

// TGA has no signature: the check is on the header's fields, so it comes last.
bool LooksLikeTga(const std::uint8_t* d, std::size_t n);
bool DecodeTga(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason);

// A picture whose alpha bytes are all zero was written without alpha: it becomes opaque.
void OpaqueWithoutAlpha(Pixels* pixels);

}  // namespace kit
