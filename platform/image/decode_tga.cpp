// Truevision TGA: colour-mapped, true-colour and grey pictures, plain or run-length coded.
#include <algorithm>
#include <vector>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace kit {
namespace {

// Stores the message with a "TGA: " prefix and returns false, so a caller can write `return
// Fail(...)`.
bool Fail(std::string* reason, const char* why) {
    *reason = std::string("TGA: ") + why;
    return false;
}

// These are the depths accepted for true-colour pixels and colour-map entries; 8 bits is handled
// only as grey or as map indices.
bool ColourBits(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// One stored colour as 0xAARRGGBB; `alphaBit` says whether 16-bit colours carry alpha.
std::uint32_t Colour(const std::uint8_t* p, int bits, bool alphaBit) {
    // Grey uses its one byte for red, green and blue, with full alpha.
    if (bits == 8) return 0xFF000000u | (p[0] << 16) | (p[0] << 8) | p[0];
    // Bytes are stored blue, green, red, so p[2] is red.
    if (bits == 24) return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
    if (bits == 32) return (std::uint32_t{p[3]} << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    // 15- and 16-bit colours are 5 bits per channel in a little-endian word, with red in the
    // highest field.
    std::uint32_t v = Le16(p);
    // Each field is scaled from 0..31 to 0..255: 31 gives 255, and 16 gives 4080 / 31 = 131.
    std::uint32_t r = ((v >> 10) & 31) * 255 / 31;
    std::uint32_t g = ((v >> 5) & 31) * 255 / 31;
    std::uint32_t b = (v & 31) * 255 / 31;
    // The top bit is alpha only when `alphaBit` is set, so 0x7FFF with alphaBit is transparent
    // white, and without it opaque white.
    std::uint32_t a = (!alphaBit || (v & 0x8000)) ? 255 : 0;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

bool LooksLikeTga(const std::uint8_t* d, std::size_t n) {
    // The fixed header is 18 bytes.
    if (n < 18) return false;
    int mapType = d[1];
    int type = d[2];
    int mapBits = d[7];
    int bits = d[16];
    // The map type must be 0 or 1, the descriptor's top two bits must be clear, and the width and
    // height must be non-zero.
    if (mapType > 1 || (d[17] & 0xC0) != 0 || Le16(d + 12) == 0 || Le16(d + 14) == 0) return false;
    if (mapType == 1 && !ColourBits(mapBits)) return false;
    switch (type) {
        case 1:
        case 9:
            // A colour-mapped picture needs a map, 8-bit indices and at least one map entry.
            return mapType == 1 && bits == 8 && Le16(d + 5) > 0;
        case 2:
        case 10:
            return ColourBits(bits);
        case 3:
        case 11:
            return bits == 8;
        default:
            return false;
    }
}

namespace {

// A size-only request gets the dimensions and no pixels.
bool SizeOnly(Pixels* out, int width, int height) {
    out->width = width;
    out->height = height;
    return true;
}

}  // namespace

// The header fields are read directly, so `n` must be at least 18.
bool DecodeTga(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason) {
    int type = d[2];
    int mapFirst = static_cast<int>(Le16(d + 3));
    int mapLength = static_cast<int>(Le16(d + 5));
    int mapBits = d[7];
    int width = static_cast<int>(Le16(d + 12));
    int height = static_cast<int>(Le16(d + 14));
    int bits = d[16];
    int descriptor = d[17];
    // The descriptor's low four bits count attribute bits; when any are set, the top bit of a
    // 16-bit colour or map entry is alpha.
    bool alphaBit = (descriptor & 0x0F) != 0;
    if (!PictureSizeAllowed(width, height, reason)) return false;

    // Skips the fixed header and the image ID, whose length is in d[0].
    std::size_t pos = 18 + d[0];
    std::vector<std::uint32_t> map;
    if (d[1] == 1) {
        // Map entry size in whole bytes: 15 or 16 bits take 2, and 24 bits take 3.
        std::size_t entry = (mapBits + 7) / 8;
        if (pos + entry * mapLength > n) return Fail(reason, "the colour map ends early");
        for (int i = 0; i < mapLength; ++i) map.push_back(Colour(d + pos + entry * i, mapBits, alphaBit));
        pos += entry * mapLength;
    }

    // Bytes per pixel: 8 gives 1, 16 gives 2, 32 gives 4.
    std::size_t pixelBytes = (bits + 7) / 8;
    std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> stream;
    const std::uint8_t* raw = nullptr;
    if (type >= 9) {
        // A packet covers at most 128 pixels: refuse data far too short before allocating.
        if ((n - std::min(n, pos)) * 128 < count) return Fail(reason, "the picture data ends early");
        // In size-only mode nothing is allocated, but the packets are still walked so that a short
        // stream is refused.
        if (!out->sizeOnly) stream.resize(count * pixelBytes);
        std::size_t done = 0;
        while (done < count) {
            if (pos >= n) return Fail(reason, "the picture data ends early");
            // The low 7 bits hold the count minus one and the top bit marks a run: 0x83 is one
            // pixel repeated 4 times, and 0x03 is 4 literal pixels.
            std::size_t packet = (d[pos] & 0x7F) + 1;
            bool run = (d[pos] & 0x80) != 0;
            ++pos;
            // A packet that reaches past the last pixel is clipped, so the copy never runs past
            // `stream`.
            if (packet > count - done) packet = count - done;
            // A run stores one pixel and a literal packet stores all of its pixels.
            std::size_t bytes = run ? pixelBytes : pixelBytes * packet;
            if (pos + bytes > n) return Fail(reason, "the picture data ends early");
            for (std::size_t i = 0; i < packet && !out->sizeOnly; ++i) {
                const std::uint8_t* src = d + pos + (run ? 0 : i * pixelBytes);
                std::copy(src, src + pixelBytes, stream.begin() + (done + i) * pixelBytes);
            }
            pos += bytes;
            done += packet;
        }
        if (out->sizeOnly) return SizeOnly(out, width, height);
        raw = stream.data();
    } else {
        // Uncompressed data must hold every pixel; the pixels are then read in place without a
        // copy.
        if (pos + count * pixelBytes > n) return Fail(reason, "the picture data ends early");
        if (out->sizeOnly) return SizeOnly(out, width, height);
        raw = d + pos;
    }

    out->width = width;
    out->height = height;
    out->rgba.resize(count * 4);
    // Rows are stored bottom first unless descriptor bit 5 is set, and left to right unless bit 4
    // is set.
    bool topDown = (descriptor & 0x20) != 0;
    bool rightToLeft = (descriptor & 0x10) != 0;
    for (int y = 0; y < height; ++y) {
        // With a height of 4 stored bottom first, y = 0 lands in output row 3.
        int row = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = raw + (static_cast<std::size_t>(y) * width + x) * pixelBytes;
            std::uint32_t argb;
            if (type == 1 || type == 9) {
                // Indices count from the first map entry; an index outside the map becomes opaque
                // black.
                int index = p[0] - mapFirst;
                argb = (index >= 0 && index < mapLength) ? map[index] : 0xFF000000u;
            } else {
                argb = Colour(p, bits, alphaBit);
            }
            int column = rightToLeft ? width - 1 - x : x;
            std::uint8_t* o = out->rgba.data() + (static_cast<std::size_t>(row) * width + column) * 4;
            // The ARGB value is written out as R, G, B, A bytes.
            o[0] = static_cast<std::uint8_t>(argb >> 16);
            o[1] = static_cast<std::uint8_t>(argb >> 8);
            o[2] = static_cast<std::uint8_t>(argb);
            o[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    // Writers often leave the attribute bits zero.
    OpaqueWithoutAlpha(out);
    return true;
}

}  // namespace kit
