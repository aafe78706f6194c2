// Decoded pictures, apart from any device: decoders turn bytes into these, the image table
// uploads them as textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// RGBA 8 bits per channel, not premultiplied, rows top to bottom without padding.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Set by the caller: the decoder makes every check it can before it would allocate the
    // pixels, sets the size and stops there.
    bool sizeOnly = false;
};

// Pixels in the textures' format (ARGB8888: bytes B, G, R, A), rows without padding. The
// buffer is not cleared when made: the decoder writes every byte.
struct ArgbPixels {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t Bytes() const { return static_cast<std::size_t>(width) * height * 4; }
};

enum class DecodeResult {
    NotPicture,  // no decoder recognises the bytes
    Failed,      // a decoder recognised them but could not read the picture
    Ok,
};

// Whether a decoder recognises these first bytes of a file (32 are enough for every format).
bool LooksLikePicture(const std::uint8_t* data, std::size_t size);
constexpr std::size_t kPictureHeaderBytes = 32;

// Picks the decoder by the first bytes of the data; on failure `reason` says why.
DecodeResult DecodePicture(const std::uint8_t* data, std::size_t size, Pixels* out, std::string* reason);

// The size of the picture, with every check that comes before its pixels are decoded.
DecodeResult ReadPictureSize(const std::uint8_t* data, std::size_t size, int* width, int* height, std::string* reason);

// Refuses sizes no picture of this program has, before anything is allocated for them.
bool PictureSizeAllowed(long long width, long long height, std::string* reason);

// The largest side and area a picture may have.
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

}  // namespace kit
