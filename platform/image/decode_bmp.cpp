// Windows and OS/2 bitmaps: 1, 4, 8 bits with a palette (plain or run-length coded), 16, 24
// and 32 bits (plain or with channel masks).
#include <array>
#include <cstdio>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace kit {
namespace {

constexpr std::uint32_t kPlain = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// 12 is the short header, with 16-bit sizes and 3-byte palette entries; ReadLayout handles each of
// the other sizes by how many fields it reaches.
bool KnownHeaderSize(std::uint32_t size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

struct Layout {
    long long width = 0;
    long long height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kPlain;
    std::uint32_t masks[4] = {0, 0, 0, 0};     // red, green, blue, alpha
    // Entries past the file's own count are opaque black, so any 8-bit index finds a colour.
    std::array<std::uint32_t, 256> palette{};  // 0xAARRGGBB, alpha always 255
    std::size_t dataOffset = 0;
};

bool Fail(std::string* reason, const char* why) {
    *reason = std::string("BMP: ") + why;
    return false;
}

// Turns 0xAARRGGBB into R, G, B, A bytes; row is the output row after any bottom-up flip.
void Put(Pixels* out, long long x, long long row, std::uint32_t argb) {
    std::uint8_t* p = out->rgba.data() + (static_cast<std::size_t>(row) * out->width + x) * 4;
    p[0] = static_cast<std::uint8_t>(argb >> 16);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb);
    p[3] = static_cast<std::uint8_t>(argb >> 24);
}

bool ReadLayout(const std::uint8_t* d, std::size_t n, Layout* l, std::string* reason) {
    std::uint32_t headerSize = Le32(d + 14);
    // All header fields that are read later lie within 14 + headerSize bytes, so this single check
    // covers them.
    if (n < 14 + static_cast<std::size_t>(headerSize)) return Fail(reason, "the header ends early");
    std::size_t paletteEntry = 4;
    std::size_t after = 14 + headerSize;
    std::uint32_t colorsUsed = 0;
    if (headerSize == 12) {
        l->width = Le16(d + 18);
        l->height = Le16(d + 20);
        l->bits = static_cast<int>(Le16(d + 24));
        paletteEntry = 3;
    } else {
        l->width = Le32s(d + 18);
        l->height = Le32s(d + 22);
        l->bits = static_cast<int>(Le16(d + 28));
        l->compression = Le32(d + 30);
        colorsUsed = Le32(d + 46);
        // Headers of 52 bytes or more hold the masks. A 40-byte header with mask compression
        // stores them just after itself, and that moves the palette start.
        if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i) l->masks[i] = Le32(d + 54 + 4 * i);
            if (headerSize >= 56) l->masks[3] = Le32(d + 66);
        } else if (l->compression == kBitFields || l->compression == kAlphaBitFields) {
            int count = l->compression == kAlphaBitFields ? 4 : 3;
            if (n < after + 4 * count) return Fail(reason, "the channel masks are missing");
            for (int i = 0; i < count; ++i) l->masks[i] = Le32(d + after + 4 * i);
            after += 4 * count;
        }
    }
    // A negative height marks rows stored top row first.
    if (l->height < 0) {
        l->topDown = true;
        l->height = -l->height;
    }
    if (!PictureSizeAllowed(l->width, l->height, reason)) return false;

    switch (l->compression) {
        case kPlain:
            if (l->bits != 1 && l->bits != 4 && l->bits != 8 && l->bits != 16 && l->bits != 24 && l->bits != 32) {
                return Fail(reason, "unsupported bit depth");
            }
            // Plain 16-bit pixels are 5-5-5 with no alpha. Plain 32-bit pixels are B, G, R, A
            // bytes, and an all-zero alpha is fixed afterwards in DecodeBmp.
            if (l->bits == 16) {
                l->masks[0] = 0x7C00;
                l->masks[1] = 0x03E0;
                l->masks[2] = 0x001F;
                l->masks[3] = 0;
            } else if (l->bits == 32) {
                l->masks[0] = 0x00FF0000;
                l->masks[1] = 0x0000FF00;
                l->masks[2] = 0x000000FF;
                l->masks[3] = 0xFF000000;
            }
            break;
        case kRle8:
            if (l->bits != 8) return Fail(reason, "run-length coding needs 8 bits");
            break;
        case kRle4:
            if (l->bits != 4) return Fail(reason, "run-length coding needs 4 bits");
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (l->bits != 16 && l->bits != 32) return Fail(reason, "channel masks need 16 or 32 bits");
            break;
        default:
            return Fail(reason, "unsupported compression");
    }

    if (l->bits <= 8) {
        // For example, 4 bits and colorsUsed 0 give 16 entries. A larger colorsUsed is capped at
        // 256 so that it fits the palette array.
        std::size_t count = colorsUsed != 0 ? colorsUsed : (std::size_t{1} << l->bits);
        if (count > 256) count = 256;
        if (n < after + count * paletteEntry) return Fail(reason, "the palette ends early");
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = d + after + i * paletteEntry;
            // Each entry is stored as B, G, R (and, for 4-byte entries, a byte that is ignored).
            l->palette[i] = 0xFF000000u | (e[2] << 16) | (e[1] << 8) | e[0];
        }
        for (std::size_t i = count; i < 256; ++i) l->palette[i] = 0xFF000000u;
    }
    l->dataOffset = Le32(d + 10);
    if (l->dataOffset >= n) return Fail(reason, "the picture data is missing");
    if (l->compression == kRle8 || l->compression == kRle4) {
        // A two-byte code covers at most 255 pixels: refuse data far too short before allocating.
        if ((n - l->dataOffset) / 2 * 255 < static_cast<std::size_t>(l->width) * l->height) {
            return Fail(reason, "the picture data ends early");
        }
    } else {
        // Rows are padded to 4 bytes, but the last row needs only its own bytes. At width 3 and 24
        // bits that is 72 bits, so the stride is 12 and the last row 9 bytes.
        std::size_t stride = ((static_cast<std::size_t>(l->width) * l->bits + 31) / 32) * 4;
        std::size_t lastRow = (static_cast<std::size_t>(l->width) * l->bits + 7) / 8;
        if (l->dataOffset + stride * (l->height - 1) + lastRow > n) return Fail(reason, "the picture data ends early");
    }
    return true;
}

// The rows' extent was checked with the layout.
void ReadRows(const std::uint8_t* d, const Layout& l, Pixels* out) {
    std::size_t stride = ((static_cast<std::size_t>(l.width) * l.bits + 31) / 32) * 4;
    ChannelMask r(l.masks[0]), g(l.masks[1]), b(l.masks[2]), a(l.masks[3]);
    for (long long y = 0; y < l.height; ++y) {
        const std::uint8_t* src = d + l.dataOffset + stride * y;
        long long row = l.topDown ? y : l.height - 1 - y;
        for (long long x = 0; x < l.width; ++x) {
            std::uint32_t argb;
            if (l.bits <= 8) {
                long long bit = x * l.bits;
                // Packed pixels start at the high bits. With 4 bits, x = 0 takes the high nibble
                // (shift 4) and x = 1 the low one (shift 0).
                int shift = 8 - l.bits - static_cast<int>(bit % 8);
                argb = l.palette[(src[bit / 8] >> shift) & ((1 << l.bits) - 1)];
            } else if (l.bits == 24) {
                const std::uint8_t* p = src + x * 3;
                argb = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
            } else {
                std::uint32_t v = l.bits == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
                // With no alpha mask, Get returns 255, so the pixel is opaque.
                argb = (std::uint32_t{a.Get(v, 255)} << 24) | (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
            }
            Put(out, x, row, argb);
        }
    }
}

// Walks two-byte codes until the last row or an end-of-picture code. Pixels that land outside the
// picture are counted but not written.
bool ReadRunLength(const std::uint8_t* d, std::size_t n, const Layout& l, Pixels* out, std::string* reason) {
    std::size_t pos = l.dataOffset;
    long long x = 0;
    long long y = 0;
    bool four = l.compression == kRle4;
    auto put = [&](std::uint32_t index) {
        if (x < l.width && y < l.height) Put(out, x, l.topDown ? y : l.height - 1 - y, l.palette[index]);
        ++x;
    };
    while (y < l.height) {
        if (pos + 2 > n) return Fail(reason, "the picture data ends early");
        std::uint8_t count = d[pos];
        std::uint8_t value = d[pos + 1];
        pos += 2;
        if (count > 0) {
            // An encoded run repeats value count times; with 4 bits it alternates the high and low
            // nibble.
            for (int i = 0; i < count; ++i) put(four ? ((i % 2 == 0) ? value >> 4 : value & 15) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (pos + 2 > n) return Fail(reason, "the picture data ends early");
            x += d[pos];
            y += d[pos + 1];
            pos += 2;
        } else {
            std::size_t bytes = four ? (value + 1) / 2 : value;
            if (pos + bytes > n) return Fail(reason, "the picture data ends early");
            for (int i = 0; i < value; ++i) {
                std::uint8_t b = d[pos + (four ? i / 2 : i)];
                put(four ? ((i % 2 == 0) ? b >> 4 : b & 15) : b);
            }
            // Literal runs are padded to an even number of bytes. For example, five 4-bit pixels
            // take 3 bytes, so pos moves by 4.
            pos += (bytes + 1) & ~std::size_t{1};
        }
    }
    return true;
}

}  // namespace

bool LooksLikeBmp(const std::uint8_t* d, std::size_t n) {
    return n >= 18 && d[0] == 'B' && d[1] == 'M' && KnownHeaderSize(Le32(d + 14));
}

bool DecodeBmp(const std::uint8_t* d, std::size_t n, Pixels* out, std::string* reason) {
    Layout l;
    if (!ReadLayout(d, n, &l, reason)) return false;
    out->width = static_cast<int>(l.width);
    out->height = static_cast<int>(l.height);
    // Returning after ReadLayout means a size-only read has still checked the data extent.
    if (out->sizeOnly) return true;
    // Starting from zeros leaves pixels skipped by run-length moves transparent black.
    out->rgba.assign(static_cast<std::size_t>(l.width) * l.height * 4, 0);
    if (l.compression == kRle8 || l.compression == kRle4) {
        if (!ReadRunLength(d, n, l, out, reason)) return false;
    } else {
        ReadRows(d, l, out);
    }
    // Many writers leave the fourth byte of 32-bit pixels zero: such a picture is opaque.
    if (l.bits == 32) OpaqueWithoutAlpha(out);
    return true;
}

}  // namespace kit
