// The decoders alone: bytes in, pixels out, no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/image/pixels.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/image_fixtures.h"

namespace {

// Hands the string's bytes to DecodePicture; when the caller passes no reason, a local string
// takes it, so the decoder always has somewhere to write.
kit::DecodeResult Decode(const std::string& bytes, kit::Pixels* out, std::string* reason = nullptr) {
    std::string ignored;
    return kit::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out,
                              reason ? reason : &ignored);
}

// Every channel within `tolerance`; colour is not compared where alpha is zero when
// `ignoreHiddenColour` (premultiplied formats cannot keep it).
void ExpectPixels(const kit::Pixels& got, const kit::Pixels& want, int tolerance, bool ignoreHiddenColour,
                  const std::string& what) {
    // Sizes are asserted first, so the loop below never indexes past the shorter buffer.
    ASSERT_EQ(got.width, want.width) << what;
    ASSERT_EQ(got.height, want.height) << what;
    ASSERT_EQ(got.rgba.size(), want.rgba.size()) << what;
    for (std::size_t i = 0; i < want.rgba.size(); ++i) {
        std::size_t pixel = i / 4;
        // Skips red, green and blue of a pixel whose wanted alpha is 0 but still compares its
        // alpha. In the sample, pixel (2,0) has alpha 0, so bytes 8 to 10 are skipped and byte 11
        // is compared.
        if (ignoreHiddenColour && i % 4 != 3 && want.rgba[pixel * 4 + 3] == 0) continue;
        EXPECT_NEAR(got.rgba[i], want.rgba[i], tolerance)
            << what << ": pixel (" << pixel % want.width << "," << pixel / want.width << ") channel " << i % 4;
    }
}

// One lossless encoding. The bytes are built from a folder because the TIFF writer needs somewhere
// on disk, and the decoded pixels must match the expected ones within the tolerance.
struct FormatCase {
    const char* name;
    std::function<std::string(const std::string& folder)> bytes;
    kit::Pixels expected;
    int tolerance;
    bool ignoreHiddenColour;
};

// Only the TIFF case allows one step per channel and skips hidden colour; every other case must
// match exactly. The RLE cases get both the stripes, whose runs span rows, and the sample, whose
// pixels all differ.
std::vector<FormatCase> LosslessCases() {
    using namespace fixtures;
    return {
        {"PNG RGBA", [](auto&) { return Png(Sample()); }, Sample(), 0, false},
        {"TIFF LZW unassociated alpha", [](auto& f) { return Tiff(Sample(), f); }, Sample(), 1, true},
        {"BMP 24-bit bottom-up", [](auto&) { return Bmp24(OpaqueSample()); }, OpaqueSample(), 0, false},
        {"BMP 32-bit alpha mask top-down", [](auto&) { return Bmp32Alpha(Sample()); }, Sample(), 0, false},
        {"BMP 8-bit palette", [](auto&) { return BmpPalette(OpaqueSample(), 8); }, OpaqueSample(), 0, false},
        {"BMP 4-bit palette", [](auto&) { return BmpPalette(OpaqueSample(), 4); }, OpaqueSample(), 0, false},
        {"BMP RLE8", [](auto&) { return BmpRle8(Stripes()); }, Stripes(), 0, false},
        {"BMP RLE8 literal packets", [](auto&) { return BmpRle8(OpaqueSample()); }, OpaqueSample(), 0, false},
        {"TGA 24-bit bottom-up", [](auto&) { return Tga24(OpaqueSample()); }, OpaqueSample(), 0, false},
        {"TGA 32-bit RLE", [](auto&) { return Tga32Rle(Sample()); }, Sample(), 0, false},
        {"TGA 32-bit RLE runs across rows", [](auto&) { return Tga32Rle(Stripes()); }, Stripes(), 0, false},
        {"TGA colour-mapped", [](auto&) { return TgaMapped(OpaqueSample()); }, OpaqueSample(), 0, false},
        {"DDS 32-bit masks", [](auto&) { return DdsArgb(Sample()); }, Sample(), 0, false},
    };
}

TEST(ImageDecode, EveryLosslessFormatGivesItsPixelsAndSize) {
    TempDir dir;
    for (const FormatCase& c : LosslessCases()) {
        kit::Pixels got;
        std::string reason;
        ASSERT_EQ(Decode(c.bytes(dir.Path()), &got, &reason), kit::DecodeResult::Ok) << c.name << ": " << reason;
        ExpectPixels(got, c.expected, c.tolerance, c.ignoreHiddenColour, c.name);
    }
}

TEST(ImageDecode, JpegVariantsGiveTheirPicture) {
    // Flat quarters survive compression almost unchanged, so the colours can be checked.
    kit::Pixels quarters = fixtures::Solid(16, 16, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Red splits left from right, green top from bottom, and blue is 40 in the top-left
            // and bottom-right quarters and 220 in the other two; for example (12,3) is
            // 30,180,220.
            std::uint8_t* c = quarters.rgba.data() + (y * 16 + x) * 4;
            c[0] = x < 8 ? 200 : 30;
            c[1] = y < 8 ? 180 : 60;
            c[2] = (x < 8) == (y < 8) ? 40 : 220;
            c[3] = 255;
        }
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool grey;
    };
    const Case cases[] = {
        {"baseline", fixtures::Jpeg(quarters, 95), false},
        {"progressive", fixtures::Jpeg(quarters, 95, false, true), false},
        {"grey", fixtures::Jpeg(quarters, 95, true), true},
    };
    for (const Case& c : cases) {
        kit::Pixels got;
        std::string reason;
        ASSERT_EQ(Decode(c.bytes, &got, &reason), kit::DecodeResult::Ok) << c.name << ": " << reason;
        ASSERT_EQ(got.width, 16) << c.name;
        ASSERT_EQ(got.height, 16) << c.name;
        // One sample point in each quarter, four pixels away from the line at 8 where the quarters
        // meet.
        for (int y : {3, 12}) {
            for (int x : {3, 12}) {
                const std::uint8_t* want = quarters.rgba.data() + (y * 16 + x) * 4;
                const std::uint8_t* have = got.rgba.data() + (y * 16 + x) * 4;
                for (int k = 0; k < 3; ++k) {
                    // The grey encoder keeps only the red channel, so each decoded channel is
                    // compared with the wanted red. Alpha must be 255 because JPEG stores none.
                    int expected = c.grey ? want[0] : want[k];
                    EXPECT_NEAR(have[k], expected, 8) << c.name << " (" << x << "," << y << ") channel " << k;
                }
                EXPECT_EQ(have[3], 255) << c.name;
            }
        }
    }
}

// Blocks built by hand: the colours below follow from the endpoints and indices alone.
TEST(ImageDecode, DxtBlocksGiveTheirColoursAndAlpha) {
    // Colour half: red and blue endpoints; pixel i of a block uses index i % 4.
    auto colourBlock = [](std::uint16_t c0, std::uint16_t c1) {
        // Endpoints are stored low byte first. With red (0xF800) first, the first endpoint is
        // larger and the block has four colours; with blue first it is smaller, and DXT1 uses
        // three colours plus transparent black.
        std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(c0), static_cast<std::uint8_t>(c0 >> 8),
                                       static_cast<std::uint8_t>(c1), static_cast<std::uint8_t>(c1 >> 8)};
        for (int i = 0; i < 4; ++i) b.push_back(0xE4);  // indices 0,1,2,3 in each row
        return b;
    };
    const std::uint16_t red = 0xF800;
    const std::uint16_t blue = 0x001F;
    struct Pixel {
        int x, y;
        std::uint8_t r, g, b, a;
    };

    // DXT1, 6 x 5: four blocks, the right and bottom ones clipped. Block (0,0) has four
    // colours; block (1,0) three and transparent black.
    std::vector<std::uint8_t> dxt1;
    // A 6 x 5 picture needs two blocks across and two down, stored row by row: (0,0), (1,0),
    // (0,1), (1,1). Pixels past x 5 and y 4 are dropped.
    for (auto b : {colourBlock(red, blue), colourBlock(blue, red), colourBlock(red, blue), colourBlock(blue, red)}) {
        dxt1.insert(dxt1.end(), b.begin(), b.end());
    }
    // In four-colour mode index 2 is two thirds of the first endpoint plus one third of the
    // second, so red over blue gives 170,0,85 and index 3 gives 85,0,170. Pixel (4,0) is column 0
    // of block (1,0), index 0, so blue.
    const Pixel dxt1Pixels[] = {
        {0, 0, 255, 0, 0, 255},  {1, 0, 0, 0, 255, 255}, {2, 0, 170, 0, 85, 255},
        {3, 0, 85, 0, 170, 255}, {4, 0, 0, 0, 255, 255}, {5, 0, 255, 0, 0, 255},
        {2, 3, 170, 0, 85, 255}, {4, 4, 0, 0, 255, 255}, {5, 4, 255, 0, 0, 255},
    };
    kit::Pixels got;
    std::string reason;
    ASSERT_EQ(Decode(fixtures::DdsBlocks(6, 5, "DXT1", dxt1), &got, &reason), kit::DecodeResult::Ok) << reason;
    ASSERT_EQ(got.width, 6);
    ASSERT_EQ(got.height, 5);
    for (const Pixel& p : dxt1Pixels) {
        const std::uint8_t* c = got.rgba.data() + (p.y * 6 + p.x) * 4;
        EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{p.r, p.g, p.b, p.a}))
            << "DXT1 (" << p.x << "," << p.y << ")";
    }
    // Index 2 of the three-colour block is the midpoint, index 3 transparent black.
    kit::Pixels threeColour;
    ASSERT_EQ(Decode(fixtures::DdsBlocks(4, 1, "DXT1", colourBlock(blue, red)), &threeColour, &reason),
              kit::DecodeResult::Ok);
    // Bytes 8 to 15 are pixels 2 and 3: (0+255)/2 rounds down to 127 for red and blue.
    EXPECT_EQ((std::vector<int>(threeColour.rgba.begin() + 8, threeColour.rgba.end())),
              (std::vector<int>{127, 0, 127, 255, 0, 0, 0, 0}));

    // DXT3: explicit alpha, pixel i has i * 17. DXT3 never uses the three-colour mode.
    std::vector<std::uint8_t> dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    auto c3 = colourBlock(blue, red);
    dxt3.insert(dxt3.end(), c3.begin(), c3.end());
    ASSERT_EQ(Decode(fixtures::DdsBlocks(4, 4, "DXT3", dxt3), &got, &reason), kit::DecodeResult::Ok) << reason;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got.rgba[i * 4 + 3], i * 17) << "DXT3 pixel " << i;
    // Pixel 3 uses index 3. With blue as the first endpoint, the four-colour rule gives
    // (0+2*255)/3 = 170 red and 255/3 = 85 blue, where three-colour mode would have given
    // transparent black.
    EXPECT_EQ((std::vector<int>(got.rgba.begin() + 12, got.rgba.begin() + 15)), (std::vector<int>{170, 0, 85}));

    // DXT5: endpoints 255 and 0 give eight levels; 0 and 255 give six plus 0 and 255.
    auto alphaBlock = [](std::uint8_t a0, std::uint8_t a1) {
        // Indices 0..7, then 0..7 again: 3 bits each, 48 bits.
        std::uint64_t bits = 0;
        // Pixel i's 3-bit index sits at bit 3i; the six bytes after the two endpoints hold them
        // low byte first.
        for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(i % 8) << (3 * i);
        std::vector<std::uint8_t> b = {a0, a1};
        for (int i = 0; i < 6; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return b;
    };
    // With the first endpoint larger, indexes 2 to 7 mix the endpoints in sevenths, rounded down:
    // 6*255/7 = 218.6 gives 218. With it smaller, indexes 2 to 5 step by 255/5 = 51, and indexes 6
    // and 7 are fixed at 0 and 255.
    const struct {
        std::uint8_t a0, a1;
        int levels[8];
    } dxt5Cases[] = {
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
    };
    for (const auto& c : dxt5Cases) {
        std::vector<std::uint8_t> block = alphaBlock(c.a0, c.a1);
        auto colour = colourBlock(red, blue);
        block.insert(block.end(), colour.begin(), colour.end());
        ASSERT_EQ(Decode(fixtures::DdsBlocks(4, 4, "DXT5", block), &got, &reason), kit::DecodeResult::Ok) << reason;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(got.rgba[i * 4 + 3], c.levels[i % 8])
                << "DXT5 " << int(c.a0) << "/" << int(c.a1) << " pixel " << i;
        }
    }
}

TEST(ImageDecode, ThirtyTwoBitPicturesWithoutAnyAlphaAreOpaque) {
    // Writers that leave the fourth byte zero mean an opaque picture, not an invisible one.
    kit::Pixels clear = fixtures::OpaqueSample();
    // Every alpha byte becomes 0 while the colours stay; the expected result is the untouched
    // opaque sample, exact to the byte.
    for (std::size_t i = 3; i < clear.rgba.size(); i += 4) clear.rgba[i] = 0;
    for (const std::string& bytes : {fixtures::Bmp32Alpha(clear), fixtures::Tga32Rle(clear)}) {
        kit::Pixels got;
        ASSERT_EQ(Decode(bytes, &got), kit::DecodeResult::Ok);
        ExpectPixels(got, fixtures::OpaqueSample(), 0, false, "alpha all zero");
    }
}

TEST(ImageDecode, BytesOfNoPictureAreLeftForTheMovieSide) {
    const std::string notPictures[] = {
        std::string(),
        "Just some text, renamed to look like a picture.\n",
        std::string("OggS\0\x02\0\0\0\0\0\0\0\0", 14),
        std::string("\0\0\0\x18"
                    "ftypmp42\0\0\0\0mp42isom",
                    24),
        std::string("RIFF\x10\0\0\0"
                    "AVI LIST",
                    16),
        std::string("\x1a\x45\xdf\xa3\x9f\x42\x86\x81\x01\x42\xf7\x81\x01\x42\xf2\x81", 16),
    };
    // Each must come back as NotPicture rather than Failed, including the empty string.
    for (const std::string& bytes : notPictures) {
        kit::Pixels got;
        EXPECT_EQ(Decode(bytes, &got), kit::DecodeResult::NotPicture) << bytes.size() << " bytes";
    }
}

TEST(ImageDecode, AbsurdSizesAreRefusedBeforeAnythingIsAllocated) {
    const std::pair<const char*, std::string> cases[] = {
        {"PNG", fixtures::HugePng()}, {"BMP", fixtures::HugeBmp()},   {"TGA", fixtures::HugeTga()},
        {"DDS", fixtures::HugeDds()}, {"TIFF", fixtures::HugeTiff()}, {"JPEG", fixtures::HugeJpeg()},
    };
    for (const auto& [name, bytes] : cases) {
        kit::Pixels got;
        std::string reason;
        // Besides Failed, the reason must contain "refused" and the pixel buffer must stay empty.
        EXPECT_EQ(Decode(bytes, &got, &reason), kit::DecodeResult::Failed) << name;
        EXPECT_NE(reason.find("refused"), std::string::npos) << name << ": " << reason;
        EXPECT_TRUE(got.rgba.empty()) << name;
    }
}

// Every fixture cut short at many lengths and damaged at random places: each either fails
// or gives a picture whose pixel buffer matches its size. Run under the sanitizers, this
// also shows that no decoder reads or writes out of bounds.
TEST(ImageDecode, TruncatedAndDamagedDataNeverBreaksADecoder) {
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> fixtures;
    // Every lossless fixture, plus two JPEGs and an 8 x 8 DXT5 file: four blocks of 16 bytes, all
    // 0x5A.
    for (const FormatCase& c : LosslessCases()) fixtures.emplace_back(c.name, c.bytes(dir.Path()));
    fixtures.emplace_back("JPEG", fixtures::Jpeg(fixtures::OpaqueSample(), 90));
    fixtures.emplace_back("JPEG progressive", fixtures::Jpeg(fixtures::Stripes(), 90, false, true));
    std::vector<std::uint8_t> blocks(4 * 16, 0x5A);
    fixtures.emplace_back("DXT5", fixtures::DdsBlocks(8, 8, "DXT5", blocks));

    // A fixed seed gives the same damaged copies on every run, so a failure can be repeated.
    std::srand(12345);
    for (const auto& [name, good] : fixtures) {
        std::vector<std::string> broken;
        // Prefixes step by a fortieth of the size (at least one byte), starting from the empty
        // string: about forty cuts, plus the one below that drops only the last byte.
        for (std::size_t cut = 0; cut < good.size(); cut += std::max<std::size_t>(1, good.size() / 40)) {
            broken.push_back(good.substr(0, cut));
        }
        broken.push_back(good.substr(0, good.size() - 1));
        // 150 damaged copies, each with one to four bytes set to random values.
        for (int round = 0; round < 150; ++round) {
            std::string damaged = good;
            int flips = 1 + std::rand() % 4;
            for (int k = 0; k < flips; ++k) {
                // Keep the signature, so that the decoder under test is the one that runs.
                std::size_t at = 4 + std::rand() % (damaged.size() - 4);
                damaged[at] = static_cast<char>(std::rand() & 0xFF);
            }
            broken.push_back(damaged);
        }
        for (const std::string& bytes : broken) {
            kit::Pixels got;
            kit::DecodeResult r = Decode(bytes, &got);
            // A failure is acceptable; a decode that claims success must report a positive size
            // and exactly four bytes per pixel.
            if (r == kit::DecodeResult::Ok) {
                ASSERT_GT(got.width, 0) << name;
                ASSERT_GT(got.height, 0) << name;
                ASSERT_EQ(got.rgba.size(), static_cast<std::size_t>(got.width) * got.height * 4) << name;
            }
        }
        // Half a picture is no picture.
        kit::Pixels got;
        // Unlike the cuts above, which may succeed, the half-length prefix must not decode at all.
        EXPECT_NE(Decode(good.substr(0, good.size() / 2), &got), kit::DecodeResult::Ok) << name;
    }
}

}  // namespace
