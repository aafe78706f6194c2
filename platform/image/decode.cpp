/*
 * Picks a picture decoder by sniffing the data and holds the checks that the decoders share. The
 * kDecoders pairs are tried in table order, and the first whose looksLike accepts the data decides
 * the result. If its decode then fails, no later format is tried. ReadPictureSize takes the same
 * path with sizeOnly set, so the decoders do their header checks without producing pixels.
 */
#include <cstdio>

#include "platform/image/decoders.h"
#include "platform/image/pixels.h"

namespace kit {
namespace {

struct PictureHandler {
    bool (*looksLike)(const std::uint8_t*, std::size_t);
    bool (*decode)(const std::uint8_t*, std::size_t, Pixels*, std::string*);
};

// Formats with a signature first; TGA, recognised only by plausible header fields, last.
constexpr PictureHandler kDecoders[] = {
    {LooksLikePng, DecodePng}, {LooksLikeJpeg, DecodeJpeg}, {LooksLikeTiff, DecodeTiff},
    {LooksLikeBmp, DecodeBmp}, {LooksLikeDds, DecodeDds},   {LooksLikeTga, DecodeTga},
};

}  // namespace

// Each side is capped before the product is taken, so width * height cannot overflow a long long.
bool PictureSizeAllowed(long long width, long long height, std::string* reason) {
    if (width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
        width * height <= kMaxPicturePixels) {
        return true;
    }
    char text[96];
    std::snprintf(text, sizeof text, "picture size %lldx%lld refused", width, height);
    *reason = text;
    return false;
}

// Alpha is forced to 255 only when every alpha byte is zero; a single non-zero byte leaves the
// picture as it is.
void OpaqueWithoutAlpha(Pixels* pixels) {
    std::vector<std::uint8_t>& rgba = pixels->rgba;
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 0) return;
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

bool LooksLikePicture(const std::uint8_t* data, std::size_t size) {
    for (const PictureHandler& d : kDecoders) {
        if (d.looksLike(data, size)) return true;
    }
    return false;
}

DecodeResult ReadPictureSize(const std::uint8_t* data, std::size_t size, int* width, int* height, std::string* reason) {
    Pixels header;
    header.sizeOnly = true;
    DecodeResult result = DecodePicture(data, size, &header, reason);
    *width = header.width;
    *height = header.height;
    return result;
}

// Decoding goes into a fresh Pixels, so out is left unchanged when a decoder fails.
DecodeResult DecodePicture(const std::uint8_t* data, std::size_t size, Pixels* out, std::string* reason) {
    for (const PictureHandler& d : kDecoders) {
        if (!d.looksLike(data, size)) continue;
        Pixels pixels;
        pixels.sizeOnly = out->sizeOnly;
        if (!d.decode(data, size, &pixels, reason)) return DecodeResult::Failed;
        *out = std::move(pixels);
        return DecodeResult::Ok;
    }
    return DecodeResult::NotPicture;
}

}  // namespace kit
