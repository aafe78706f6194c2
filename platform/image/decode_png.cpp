// PNG through libpng's simplified interface, which catches libpng's errors itself and
// reports them in the image's message instead of ending the process.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace kit {
namespace {

// Deflate expands a byte to at most 1032: a picture whose image data cannot hold its rows is
// refused before its pixels are allocated (libpng would allocate them and fail only at the end).
bool DataCanHoldPicture(const std::uint8_t* d, std::size_t n) {
    if (n < 8 + 8 + 13) return true;  // libpng reports the short header itself
    const std::uint8_t* ihdr = d + 16;
    const std::uint64_t width = Be32(ihdr);
    const std::uint64_t height = Be32(ihdr + 4);
    const int depth = ihdr[8];
    const int colour = ihdr[9];
    const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const std::uint64_t rawBytes = height * ((width * depth * channels + 7) / 8);
    std::uint64_t compressed = 0;
    for (std::size_t pos = 8; pos + 8 <= n;) {
        const std::uint64_t length = Be32(d + pos);
        if (std::memcmp(d + pos + 4, "IDAT", 4) == 0) compressed += std::min<std::uint64_t>(length, n - pos - 8);
        pos += 12 + length;
    }
    return rawBytes <= compressed * 1032 + 1024;
}

// Without decoding: every chunk whole with its checksum right, up to the end chunk.
bool ChunksComplete(const std::uint8_t* d, std::size_t n) {
    for (std::size_t pos = 8; pos + 12 <= n;) {
        const std::size_t length = Be32(d + pos);
        if (length > n - pos - 12) return false;
        const uLong crc = crc32(0, d + pos + 4, static_cast<uInt>(length + 4));
        if (crc != Be32(d + pos + 8 + length)) return false;
        if (std::memcmp(d + pos + 4, "IEND", 4) == 0) return true;
        pos += 12 + length;
    }
    return false;
}

}  // namespace

bool LooksLikePng(const std::uint8_t* d, std::size_t n) { return n >= 8 && png_sig_cmp(d, 0, 8) == 0; }

bool DecodePng(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, d, n)) {
        *reason = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (!PictureSizeAllowed(image.width, image.height, reason)) {
        png_image_free(&image);
        return false;
    }
    if (!DataCanHoldPicture(d, n)) {
        *reason = "PNG: the image data is too short for the picture's size";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    if (out->sizeOnly) {
        png_image_free(&image);
        if (!ChunksComplete(d, n)) {
            *reason = "PNG: the data is damaged or ends early";
            return false;
        }
        return true;
    }
    out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
        *reason = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace kit
