/*
 * Builds the picture files the decoder tests read: small pixel grids with known values, and
 * encoders that turn a grid into PNG, JPEG, TIFF, BMP, TGA or DDS bytes. Every grid is row-major
 * with the top row first and four bytes per pixel in red, green, blue, alpha order, and each
 * encoder walks it through At or a flat index. PNG, JPEG and TIFF go through libpng, libjpeg and
 * libtiff. BMP, TGA and DDS headers are written byte by byte with the little-endian helpers. The
 * Huge builders give well-formed headers that claim sizes far too large to allocate, with only a
 * few bytes of data behind them.
 */
#include "tests/kit/image_fixtures.h"

#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include <jpeglib.h>

namespace fixtures {
namespace {

// Low byte first, so Put16(s, 0x1234) appends 0x34 then 0x12; only the low 16 bits of v are used.
void Put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
// High byte first, as PNG chunk lengths, sizes and CRCs need.
void PutBe32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// The offset is computed in size_t, not int.
const std::uint8_t* At(const kit::Pixels& p, int x, int y) {
    return p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
}

// The 14-byte BMP file header: signature, total size, four reserved zero bytes, and the offset of
// the pixel data.
std::string BmpFileHeader(std::size_t fileSize, std::size_t dataOffset) {
    std::string s = "BM";
    Put32(s, static_cast<std::uint32_t>(fileSize));
    Put32(s, 0);
    Put32(s, static_cast<std::uint32_t>(dataOffset));
    return s;
}

// The 40-byte info header: size, width, height (positive, so rows are stored bottom-up), one
// plane, bits per pixel, compression, an image size of 0, two resolution fields, palette length
// and an important-colour count of 0.
void BmpInfo40(std::string& s, int width, int height, int bits, std::uint32_t compression, std::uint32_t colours) {
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width));
    Put32(s, static_cast<std::uint32_t>(height));
    Put16(s, 1);
    Put16(s, static_cast<std::uint32_t>(bits));
    Put32(s, compression);
    Put32(s, 0);
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, colours);
    Put32(s, 0);
}

// The picture's colours in order of first appearance, as 0xRRGGBB.
std::vector<std::uint32_t> Palette(const kit::Pixels& p, std::vector<int>* indexes) {
    std::vector<std::uint32_t> colours;
    std::map<std::uint32_t, int> seen;
    // Alpha is ignored, so pixels differing only in alpha share an entry. Each pixel's palette
    // position is appended to indexes, which must start empty to line up with pixel numbers. The
    // sample's 15 pixels all differ, giving 15 entries.
    for (int i = 0; i < p.width * p.height; ++i) {
        const std::uint8_t* c = p.rgba.data() + i * 4;
        std::uint32_t rgb = (c[0] << 16) | (c[1] << 8) | c[2];
        // emplace leaves an existing entry alone, so it->second is the first index given to that
        // colour.
        auto [it, added] = seen.emplace(rgb, static_cast<int>(colours.size()));
        if (added) colours.push_back(rgb);
        indexes->push_back(it->second);
    }
    return colours;
}

// The 18-byte TGA header: no ID field, colour-map type, image type, map start 0, map length and
// entry size, origin 0,0, width, height, bits per pixel and descriptor.
std::string TgaHeader(int mapType, int type, int mapLength, int mapBits, int width, int height, int bits,
                      int descriptor) {
    std::string s;
    s += '\0';
    s += static_cast<char>(mapType);
    s += static_cast<char>(type);
    Put16(s, 0);
    Put16(s, static_cast<std::uint32_t>(mapLength));
    s += static_cast<char>(mapBits);
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, static_cast<std::uint32_t>(width));
    Put16(s, static_cast<std::uint32_t>(height));
    s += static_cast<char>(bits);
    s += static_cast<char>(descriptor);
    return s;
}

// The signature and 124-byte header: flags for caps, height, width and pixel format, and one mip
// level. Then come eleven reserved words, the 32-byte pixel format (flags, four-character code or
// zero, bit count, four masks) and the texture caps bit.
std::string DdsHeader(int width, int height, std::uint32_t formatFlags, const char* fourCc, int bits,
                      const std::uint32_t masks[4]) {
    std::string s = "DDS ";
    Put32(s, 124);
    Put32(s, 0x1 | 0x2 | 0x4 | 0x1000);
    Put32(s, static_cast<std::uint32_t>(height));
    Put32(s, static_cast<std::uint32_t>(width));
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 1);
    for (int i = 0; i < 11; ++i) Put32(s, 0);
    Put32(s, 32);
    Put32(s, formatFlags);
    if (fourCc != nullptr) s.append(fourCc, 4);
    else Put32(s, 0);
    Put32(s, static_cast<std::uint32_t>(bits));
    for (int i = 0; i < 4; ++i) Put32(s, masks[i]);
    Put32(s, 0x1000);
    for (int i = 0; i < 4; ++i) Put32(s, 0);
    return s;
}

// A file that cannot be opened yields an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

kit::Pixels Sample() {
    kit::Pixels p;
    p.width = 5;
    p.height = 3;
    // Alpha cycles 255, 128, 0 along each diagonal. Pixel (x,y) gets red 40x+10, green 100y+5 and
    // blue 250-30x-20y, so no two pixels share a colour; (2,0) is 90,5,190 with alpha 0.
    const std::uint8_t alphas[3] = {255, 128, 0};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            p.rgba.push_back(static_cast<std::uint8_t>(40 * x + 10));
            p.rgba.push_back(static_cast<std::uint8_t>(100 * y + 5));
            p.rgba.push_back(static_cast<std::uint8_t>(250 - 30 * x - 20 * y));
            p.rgba.push_back(alphas[(x + y) % 3]);
        }
    }
    return p;
}

kit::Pixels OpaqueSample() {
    kit::Pixels p = Sample();
    // The sample's colours with every alpha set to 255, for formats that keep no alpha.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

kit::Pixels Stripes() {
    kit::Pixels p;
    p.width = 7;
    p.height = 4;
    // Colours are 0xRRGGBBAA written high byte first, so each unpacks to red, green, blue, alpha.
    const std::uint32_t colours[3] = {0xFF2010FF, 0x10F020FF, 0x2040E0FF};
    // With width 7, pixels 0 to 4 take the first colour and 5 to 9 the second, so the second run
    // starts at x 5 of row 0 and ends at x 2 of row 1.
    for (int i = 0; i < p.width * p.height; ++i) {
        std::uint32_t c = colours[(i / 5) % 3];  // runs of five pixels, crossing row ends
        for (int shift = 24; shift >= 0; shift -= 8) p.rgba.push_back(static_cast<std::uint8_t>(c >> shift));
    }
    return p;
}

kit::Pixels Noise(int width, int height, std::uint32_t seed) {
    kit::Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::uint8_t& b : p.rgba) {
        // A linear congruential step whose top byte becomes the next channel; the same seed always
        // gives the same bytes.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    // Pixels 0, 4, 8 and so on then get alpha 0, and pixels 1, 5, 9 and so on get alpha 255, so
    // fully hidden and fully opaque pixels are always present.
    for (std::size_t i = 3; i < p.rgba.size(); i += 16) p.rgba[i] = 0;
    for (std::size_t i = 7; i < p.rgba.size(); i += 16) p.rgba[i] = 255;
    return p;
}

// rgba is packed as 0xRRGGBBAA; Solid(8, 8, 0x808080FF) is 64 opaque mid-grey pixels.
kit::Pixels Solid(int width, int height, std::uint32_t rgba) {
    kit::Pixels p;
    p.width = width;
    p.height = height;
    for (int i = 0; i < width * height; ++i) {
        for (int shift = 24; shift >= 0; shift -= 8) p.rgba.push_back(static_cast<std::uint8_t>(rgba >> shift));
    }
    return p;
}

// libpng's simplified writer: the first call sizes the buffer, the second fills it and sets size
// to the bytes written, and the string is cut to that. Row stride 0 lets libpng derive the stride
// from the width, and any failure throws.
std::string Png(const kit::Pixels& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, p.rgba.data(), 0, nullptr)) throw std::runtime_error("png");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.rgba.data(), 0, nullptr)) {
        throw std::runtime_error("png");
    }
    out.resize(size);
    return out;
}

// libjpeg writes into a buffer it allocates itself, which is copied into the result and freed.
// Alpha is dropped, and grey output takes only the red byte of each pixel. The TRUE passed with
// the quality forces baseline-compatible quantisation tables.
std::string Jpeg(const kit::Pixels& p, int quality, bool grey, bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(p.width);
    cinfo.image_height = static_cast<JDIMENSION>(p.height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(p.width) * 3);
    // next_scanline advances after each written row, so it both ends the loop and names the source
    // row.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* c = At(p, x, static_cast<int>(cinfo.next_scanline));
            if (grey) row[x] = c[0];
            else std::memcpy(&row[x * 3], c, 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// libtiff writes to a named file, so the bytes go through fixture.tif in the given folder, which
// is read back and deleted. There are four 8-bit samples per pixel, the fourth marked as
// unassociated alpha, with LZW compression and one row per strip.
std::string Tiff(const kit::Pixels& p, const std::string& folder) {
    std::string path = folder + "/fixture.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr) throw std::runtime_error("tiff");
    std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(p.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(p.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    for (int y = 0; y < p.height; ++y) {
        std::vector<std::uint8_t> row(At(p, 0, y), At(p, 0, y) + p.width * 4);
        TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(tif);
    std::string bytes = ReadAll(path);
    std::remove(path.c_str());
    return bytes;
}

std::string Bmp24(const kit::Pixels& p) {
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes of colour and a stride
    // of 16.
    std::size_t stride = (static_cast<std::size_t>(p.width) * 3 + 3) / 4 * 4;
    std::string data;
    // A positive header height means the bottom row comes first; each pixel is stored blue, green,
    // red.
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* c = At(p, x, y);
            row += static_cast<char>(c[2]);
            row += static_cast<char>(c[1]);
            row += static_cast<char>(c[0]);
        }
        row.resize(stride, '\0');
        data += row;
    }
    // Pixel data starts at offset 54, after the 14-byte file header and the 40-byte info header.
    std::string s = BmpFileHeader(54 + data.size(), 54);
    BmpInfo40(s, p.width, p.height, 24, 0, 0);
    return s + data;
}

// A 124-byte info header with a negative height, so rows run top to bottom, and compression 3 with
// explicit red, green, blue and alpha masks. The resize zero-fills the fields past the masks.
std::string Bmp32Alpha(const kit::Pixels& p) {
    std::string info;
    Put32(info, 124);
    Put32(info, static_cast<std::uint32_t>(p.width));
    Put32(info, static_cast<std::uint32_t>(-p.height));
    Put16(info, 1);
    Put16(info, 32);
    Put32(info, 3);
    Put32(info, static_cast<std::uint32_t>(p.width * p.height * 4));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, 0);
    Put32(info, 0);
    Put32(info, 0x00FF0000);
    Put32(info, 0x0000FF00);
    Put32(info, 0x000000FF);
    Put32(info, 0xFF000000);
    info.resize(124, '\0');
    std::string data;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* c = At(p, x, y);
            // Each pixel is alpha<<24 | red<<16 | green<<8 | blue, stored low byte first, which
            // gives the bytes blue, green, red, alpha to match the masks.
            Put32(data, (std::uint32_t{c[3]} << 24) | (c[0] << 16) | (c[1] << 8) | c[2]);
        }
    }
    // The 14-byte file header plus the 124-byte info header puts the data at 138.
    std::size_t offset = 14 + info.size();
    return BmpFileHeader(offset + data.size(), offset) + info + data;
}

std::string BmpPalette(const kit::Pixels& p, int bits) {
    std::vector<int> indexes;
    std::vector<std::uint32_t> colours = Palette(p, &indexes);
    std::string palette;
    // Put32 of 0xRRGGBB stores blue, green, red and a zero byte, the BMP palette entry order.
    for (std::uint32_t c : colours) Put32(palette, c);
    // The stride is rounded up to whole 32-bit words. Width 5 at 4 bits is 20 bits, one word of 4
    // bytes; at 8 bits it is 40 bits, two words of 8 bytes.
    std::size_t stride = (static_cast<std::size_t>(p.width) * bits + 31) / 32 * 4;
    std::string data;
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < p.width; ++x) {
            int index = indexes[y * p.width + x];
            int bit = x * bits;
            // The leftmost pixel takes the high bits: at 4 bits, x 0 shifts by 4 and x 1 by 0.
            // Indexes must fit in bits, so 4-bit output allows at most 16 colours; the opaque
            // sample has 15.
            row[bit / 8] = static_cast<char>(row[bit / 8] | (index << (8 - bits - bit % 8)));
        }
        data += row;
    }
    std::size_t offset = 54 + palette.size();
    std::string s = BmpFileHeader(offset + data.size(), offset);
    BmpInfo40(s, p.width, p.height, bits, 0, static_cast<std::uint32_t>(colours.size()));
    return s + palette + data;
}

// Compression 1. A run packet is a count and an index. A literal packet is 0, a length, and that
// many indexes padded to even. Then 0,0 ends a row and 0,1 ends the file.
std::string BmpRle8(const kit::Pixels& p) {
    std::vector<int> indexes;
    std::vector<std::uint32_t> colours = Palette(p, &indexes);
    std::string palette;
    for (std::uint32_t c : colours) Put32(palette, c);
    std::string data;
    for (int y = p.height - 1; y >= 0; --y) {
        const int* row = &indexes[y * p.width];
        int x = 0;
        while (x < p.width) {
            int run = 1;
            while (x + run < p.width && row[x + run] == row[x]) ++run;
            // Any run of two or more, or a single pixel with fewer than three pixels left, becomes
            // a count packet. A row of five different colours gives a literal of indexes 0 to 2
            // with a pad byte, then two runs of one.
            if (run >= 2 || p.width - x < 3) {
                data += static_cast<char>(run);
                data += static_cast<char>(row[x]);
                x += run;
            } else {
                int literal = std::min(3, p.width - x);  // literal packets hold at least three
                data += '\0';
                data += static_cast<char>(literal);
                for (int i = 0; i < literal; ++i) data += static_cast<char>(row[x + i]);
                // Three literal indexes are odd, so one zero byte follows.
                if (literal % 2) data += '\0';
                x += literal;
            }
        }
        data += '\0';
        data += '\0';
    }
    data += '\0';
    data += '\1';
    std::size_t offset = 54 + palette.size();
    std::string s = BmpFileHeader(offset + data.size(), offset);
    BmpInfo40(s, p.width, p.height, 8, 1, static_cast<std::uint32_t>(colours.size()));
    return s + palette + data;
}

// Type 2 is uncompressed true colour; descriptor 0 stores the bottom row first, each pixel as
// blue, green, red.
std::string Tga24(const kit::Pixels& p) {
    std::string s = TgaHeader(0, 2, 0, 0, p.width, p.height, 24, 0);
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* c = At(p, x, y);
            s += static_cast<char>(c[2]);
            s += static_cast<char>(c[1]);
            s += static_cast<char>(c[0]);
        }
    }
    return s;
}

std::string Tga32Rle(const kit::Pixels& p) {
    // Type 10 is run-length true colour; descriptor 0x28 means eight alpha bits and a top-left
    // origin, so pixels are stored in the grid's own order.
    std::string s = TgaHeader(0, 10, 0, 0, p.width, p.height, 32, 0x28);
    auto pixel = [&](int i) {
        const std::uint8_t* c = p.rgba.data() + i * 4;
        return std::string{static_cast<char>(c[2]), static_cast<char>(c[1]), static_cast<char>(c[0]),
                           static_cast<char>(c[3])};
    };
    int count = p.width * p.height;
    int i = 0;
    // Packets span the whole picture, not one row, so runs cross row ends as in Stripes. A packet
    // holds at most 128 pixels, and its header byte is count-1, with 0x80 set for a run.
    while (i < count) {
        int run = 1;
        while (i + run < count && run < 128 && pixel(i + run) == pixel(i)) ++run;
        if (run >= 2) {
            s += static_cast<char>(0x80 | (run - 1));
            s += pixel(i);
            i += run;
        } else {
            int literal = 1;
            // A literal grows while the next pixel differs from the one after it, so it stops
            // before a pair that can start a run; the last pixel is always taken in.
            while (i + literal < count && literal < 128 &&
                   (i + literal + 1 >= count || pixel(i + literal) != pixel(i + literal + 1))) {
                ++literal;
            }
            s += static_cast<char>(literal - 1);
            for (int k = 0; k < literal; ++k) s += pixel(i + k);
            i += literal;
        }
    }
    return s;
}

std::string TgaMapped(const kit::Pixels& p) {
    std::vector<int> indexes;
    std::vector<std::uint32_t> colours = Palette(p, &indexes);
    // Type 1 with a map of 24-bit entries and descriptor 0x20, so rows run top first. Indexes are
    // written as single bytes, so the picture may have at most 256 colours.
    std::string s = TgaHeader(1, 1, static_cast<int>(colours.size()), 24, p.width, p.height, 8, 0x20);
    // Each map entry is stored blue, green, red.
    for (std::uint32_t c : colours) {
        s += static_cast<char>(c & 0xFF);
        s += static_cast<char>((c >> 8) & 0xFF);
        s += static_cast<char>((c >> 16) & 0xFF);
    }
    for (int index : indexes) s += static_cast<char>(index);
    return s;
}

// Flags 0x41 mark RGB with alpha, and the masks take red, green, blue and alpha from bits 16, 8, 0
// and 24 of each little-endian word.
std::string DdsArgb(const kit::Pixels& p) {
    const std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    std::string s = DdsHeader(p.width, p.height, 0x40 | 0x1, nullptr, 32, masks);
    for (int i = 0; i < p.width * p.height; ++i) {
        const std::uint8_t* c = p.rgba.data() + i * 4;
        Put32(s, (std::uint32_t{c[3]} << 24) | (c[0] << 16) | (c[1] << 8) | c[2]);
    }
    return s;
}

std::string DdsBlocks(int width, int height, const char* fourCc, const std::vector<std::uint8_t>& blocks) {
    const std::uint32_t masks[4] = {0, 0, 0, 0};
    // Flag 0x4 marks a four-character code, and the block bytes follow unchanged. Callers supply
    // one block per 4 x 4 tile: 8 bytes each for DXT1, 16 for DXT3 or DXT5.
    return DdsHeader(width, height, 0x4, fourCc, 0, masks) + std::string(blocks.begin(), blocks.end());
}

// A width and height of 100000 would need 40,000,000,000 bytes as RGBA. Every chunk's CRC is
// computed, so only the claimed size is at fault.
std::string HugePng() {
    std::string s = "\x89PNG\r\n\x1a\n";
    std::string ihdr = "IHDR";
    PutBe32(ihdr, 100000);
    PutBe32(ihdr, 100000);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    PutBe32(s, 13);
    s += ihdr;
    PutBe32(s, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), ihdr.size())));
    // A little image data, so that the header is read as a whole.
    std::string idat = "IDAT";
    idat += std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);
    PutBe32(s, 9);
    s += idat;
    PutBe32(s, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(idat.data()), idat.size())));
    PutBe32(s, 0);
    s += "IEND";
    PutBe32(s, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("IEND"), 4)));
    return s;
}

// 100000 by 100000 at 24 bits, but only 16 bytes of data after the 54-byte headers.
std::string HugeBmp() {
    std::string s = BmpFileHeader(54 + 16, 54);
    BmpInfo40(s, 100000, 100000, 24, 0, 0);
    return s + std::string(16, '\x7F');
}

// 65535 is the largest value the 16-bit width and height fields hold; as RGBA that is about 17
// billion bytes.
std::string HugeTga() { return TgaHeader(0, 2, 0, 0, 65535, 65535, 32, 0x28) + std::string(64, '\x7F'); }

// The same 32-bit masked format as DdsArgb, at 100000 by 100000 with 64 bytes of data.
std::string HugeDds() {
    const std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    return DdsHeader(100000, 100000, 0x41, nullptr, 32, masks) + std::string(64, '\x7F');
}

std::string HugeTiff() {
    // Little-endian, one directory of nine entries, a strip of a few bytes.
    std::string s = "II";
    Put16(s, 42);
    Put32(s, 8);
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    // Each entry is tag, type, count and value. The tags are width, length, bits per sample,
    // compression, photometric, strip offset, samples per pixel, rows per strip and strip byte
    // count, with width and length set to 100000.
    const Entry entries[] = {
        {256, 4, 1, 100000}, {257, 4, 1, 100000}, {258, 3, 1, 8},      {259, 3, 1, 1},  {262, 3, 1, 1},
        {273, 4, 1, 200},    {277, 3, 1, 1},      {278, 4, 1, 100000}, {279, 4, 1, 16},
    };
    Put16(s, 9);
    for (const Entry& e : entries) {
        Put16(s, e.tag);
        Put16(s, e.type);
        Put32(s, e.count);
        Put32(s, e.value);
    }
    // The 8-byte header, the 2-byte count, nine 12-byte entries and this zero next-directory
    // offset make 122 bytes. The resize to 216 gives the strip at offset 200 its 16 bytes.
    Put32(s, 0);
    s.resize(216, '\x40');
    return s;
}

// Encodes a real 8 x 8 grey JPEG, then rewrites the height and width in its baseline frame header;
// it throws if that marker is missing.
std::string HugeJpeg() {
    std::string s = Jpeg(Solid(8, 8, 0x808080FF), 90);
    std::size_t sof = s.find("\xFF\xC0");
    if (sof == std::string::npos) throw std::runtime_error("jpeg");
    // Marker, length (2), precision (1), then height and width, big-endian.
    for (std::size_t i = sof + 5; i < sof + 9; i += 2) {
        s[i] = '\xEA';  // 60000
        s[i + 1] = '\x60';
    }
    return s;
}

}  // namespace fixtures
