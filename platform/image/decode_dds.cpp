// DirectDraw surfaces: the first surface of plain RGB(A) or luminance data, or of DXT1, DXT3
// or DXT5 blocks.
#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace kit {
namespace {

// The data of the first surface starts straight after this.
constexpr std::size_t kHeaderEnd = 128;  // magic and the 124-byte header
// These are bits in the pixel-format flags word, which is read at format + 4.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

// Packs the characters little-endian, so the result equals Le32 of the same four bytes in the
// file.
constexpr std::uint32_t FourCc(const char (&s)[5]) {
    return static_cast<std::uint8_t>(s[0]) | (static_cast<std::uint8_t>(s[1]) << 8) |
           (static_cast<std::uint8_t>(s[2]) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[3])) << 24);
}

bool Fail(std::string* reason, const char* why) {
    *reason = std::string("DDS: ") + why;
    return false;
}

// Each field is scaled to 0..255 by truncation; for example, green 32 becomes 32 * 255 / 63 = 129.
void Expand565(std::uint32_t c, std::uint8_t* rgb) {
    rgb[0] = static_cast<std::uint8_t>(((c >> 11) & 31) * 255 / 31);
    rgb[1] = static_cast<std::uint8_t>(((c >> 5) & 63) * 255 / 63);
    rgb[2] = static_cast<std::uint8_t>((c & 31) * 255 / 31);
}

// The colour half of a block into 16 RGBA pixels. DXT1 alone knows the three-colour mode
// with transparent black.
void ColourBlock(const std::uint8_t* b, bool dxt1, std::uint8_t out[16][4]) {
    // With c0 > c1, or in DXT3/DXT5, there are four colours, two of them at one and two thirds
    // between c0 and c1. Otherwise there are three colours and index 3 is transparent black. Each
    // pixel has a 2-bit index, with pixel 0 in the lowest bits, in row order.
    std::uint32_t c0 = Le16(b);
    std::uint32_t c1 = Le16(b + 2);
    std::uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    for (int i = 0; i < 4; ++i) palette[i][3] = 255;
    if (c0 > c1 || !dxt1) {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = static_cast<std::uint8_t>((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = static_cast<std::uint8_t>((palette[0][k] + 2 * palette[1][k]) / 3);
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = static_cast<std::uint8_t>((palette[0][k] + palette[1][k]) / 2);
            palette[3][k] = 0;
        }
        palette[3][3] = 0;
    }
    std::uint32_t bits = Le32(b + 4);
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* c = palette[(bits >> (2 * i)) & 3];
        for (int k = 0; k < 4; ++k) out[i][k] = c[k];
    }
}

// Four bits a pixel with the low nibble first; multiplying by 17 maps 15 to 255.
void ExplicitAlpha(const std::uint8_t* b, std::uint8_t out[16][4]) {
    for (int i = 0; i < 16; ++i) out[i][3] = static_cast<std::uint8_t>(((b[i / 2] >> (4 * (i % 2))) & 15) * 17);
}

// With a0 > a1 there are six steps between the two values, for example (6 * 255 + 0) / 7 = 218 for
// a0 = 255 and a1 = 0. Otherwise there are four steps plus a fixed 0 and 255. The 16 indices are 3
// bits each, read from the 48 bits after the two values.
void InterpolatedAlpha(const std::uint8_t* b, std::uint8_t out[16][4]) {
    int a[8];
    a[0] = b[0];
    a[1] = b[1];
    if (a[0] > a[1]) {
        for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
    } else {
        for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(b[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i][3] = static_cast<std::uint8_t>(a[(bits >> (3 * i)) & 7]);
}

bool DecodeBlocks(const std::uint8_t* data, std::size_t size, int kind, Pixels* out, std::string* reason) {
    std::size_t blockBytes = kind == 1 ? 8 : 16;
    // Edge blocks are partial: a width of 5 needs 2 blocks across, and pixels past the edge are
    // skipped when the block is copied.
    std::size_t across = (out->width + 3) / 4;
    std::size_t down = (out->height + 3) / 4;
    // The size is checked before sizeOnly returns, so a header-only read still rejects data that
    // is too short.
    if (across * down * blockBytes > size) return Fail(reason, "the picture data ends early");
    if (out->sizeOnly) return true;
    out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    std::uint8_t block[16][4];
    for (std::size_t by = 0; by < down; ++by) {
        for (std::size_t bx = 0; bx < across; ++bx) {
            const std::uint8_t* b = data + (by * across + bx) * blockBytes;
            if (kind == 1) {
                ColourBlock(b, true, block);
            } else {
                // In DXT3 and DXT5 the first 8 bytes hold alpha and the colour half follows; alpha
                // is written over the 255 that ColourBlock set.
                ColourBlock(b + 8, false, block);
                if (kind == 3) ExplicitAlpha(b, block);
                else InterpolatedAlpha(b, block);
            }
            for (int i = 0; i < 16; ++i) {
                std::size_t x = bx * 4 + i % 4;
                std::size_t y = by * 4 + i / 4;
                if (x >= static_cast<std::size_t>(out->width) || y >= static_cast<std::size_t>(out->height)) continue;
                std::uint8_t* o = out->rgba.data() + (y * out->width + x) * 4;
                for (int k = 0; k < 4; ++k) o[k] = block[i][k];
            }
        }
    }
    return true;
}

bool DecodeMasked(const std::uint8_t* data, std::size_t size, const std::uint8_t* format, Pixels* out,
                  std::string* reason) {
    // The pixel-format fields sit at fixed offsets: flags, bit count, then the red, green, blue
    // and alpha masks.
    std::uint32_t flags = Le32(format + 4);
    std::uint32_t bits = Le32(format + 12);
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(reason, "unsupported bit depth");
    ChannelMask r(Le32(format + 16));
    ChannelMask g(Le32(format + 20));
    ChannelMask b(Le32(format + 24));
    // The alpha mask is used only when the alpha flag is set; otherwise Get returns 255.
    ChannelMask a((flags & kAlphaPixels) ? Le32(format + 28) : 0);
    bool luminance = (flags & kLuminance) != 0;
    std::size_t pixelBytes = bits / 8;
    std::size_t pitch = pixelBytes * out->width;
    // Rows are packed with no padding; for example, 24 bits at width 10 give a 30-byte pitch.
    if (pitch * out->height > size) return Fail(reason, "the picture data ends early");
    if (out->sizeOnly) return true;
    out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
    for (int y = 0; y < out->height; ++y) {
        for (int x = 0; x < out->width; ++x) {
            const std::uint8_t* p = data + pitch * y + pixelBytes * x;
            std::uint32_t v = 0;
            // The pixel's bytes are read little-endian into the low bits before the masks apply.
            for (std::size_t i = 0; i < pixelBytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
            std::uint8_t* o = out->rgba.data() + (static_cast<std::size_t>(y) * out->width + x) * 4;
            o[0] = r.Get(v);
            // Luminance data repeats the red mask's value into green and blue.
            o[1] = luminance ? o[0] : g.Get(v);
            o[2] = luminance ? o[0] : b.Get(v);
            o[3] = a.Get(v, 255);
        }
    }
    return true;
}

}  // namespace

bool LooksLikeDds(const std::uint8_t* d, std::size_t n) {
    return n >= 8 && d[0] == 'D' && d[1] == 'D' && d[2] == 'S' && d[3] == ' ' && Le32(d + 4) == 124;
}

bool DecodeDds(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason) {
    if (n < kHeaderEnd) return Fail(reason, "the header ends early");
    // The header stores height before width.
    long long height = Le32(d + 12);
    long long width = Le32(d + 16);
    if (!PictureSizeAllowed(width, height, reason)) return false;
    const std::uint8_t* format = d + 76;
    std::uint32_t flags = Le32(format + 4);
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    const std::uint8_t* data = d + kHeaderEnd;
    std::size_t size = n - kHeaderEnd;
    // A FourCC takes precedence, even if the RGB or luminance flags are also set.
    if (flags & kFourCc) {
        std::uint32_t code = Le32(format + 8);
        int kind = code == FourCc("DXT1") ? 1 : code == FourCc("DXT3") ? 3 : code == FourCc("DXT5") ? 5 : 0;
        if (kind == 0) return Fail(reason, "unsupported compression");
        return DecodeBlocks(data, size, kind, out, reason);
    }
    if (flags & (kRgb | kLuminance)) {
        return DecodeMasked(data, size, format, out, reason);
    }
    return Fail(reason, "unsupported pixel format");
}

}  // namespace kit
