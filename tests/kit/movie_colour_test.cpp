// Movie colours follow the stream's matrix and range tags, and an untagged movie takes BT.601 up
// to SD sizes and BT.709 above: each first frame is compared with ffmpeg's own conversion of it
// (made beside the movie by tools/media/make_fixtures.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/movie/colour_convert.h"
#include "platform/movie/movie_decoder.h"
#include "tests/kit/movie_fixtures.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace sound_fixtures;

// One movie fixture, along with the 64 x 48 RGB reference that ffmpeg made from its first frame.
struct ColourCase {
    const char* file;
    int cropX;  // where the 64x48 reference lies in the frame
    int cropY;
    const char* assumed;  // what the log says was assumed; null for a tagged movie
};
// Prints the case by its file name.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.file; }

constexpr int kRefW = 64;
constexpr int kRefH = 48;

const ColourCase kCases[] = {
    {"colour_bt601.mp4", 0, 0, nullptr},
    {"colour_bt709.mp4", 0, 0, nullptr},
    {"colour_bt2020.mp4", 0, 0, nullptr},
    {"colour_full_bt601.mp4", 0, 0, nullptr},
    {"colour_full_bt709.webm", 0, 0, nullptr},
    {"colour_untagged_sd.mp4", 0, 0, "BT.601"},
    {"colour_untagged_hd.mp4", 608, 336, "BT.709"},
    {"colour_bt601_theora.ogv", 0, 0, nullptr},
    {"colour_untagged_hd_theora.ogv", 608, 336, "BT.709"},
};

// Files ending in .ogv go to the Theora decoder and all others to FFmpeg. EXPECT rather than
// ASSERT lets the caller get null back and stop the test itself.
std::unique_ptr<kit::MovieDecoder> Open(const std::string& path) {
    std::string why;
    auto decoder = path.ends_with(".ogv") ? kit::OpenTheoraMovie(path, why) : kit::OpenFfmpegMovie(path, why);
    EXPECT_TRUE(decoder) << path << ": " << why;
    return decoder;
}

class MovieColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(MovieColour, FirstFrameMatchesFfmpegsConversion) {
    const ColourCase& c = GetParam();
    const std::string reference = ReadAll(Media(std::string(c.file) + ".rgb"));
    // The reference is packed RGB, so 64 x 48 x 3 = 9216 bytes.
    ASSERT_EQ(reference.size(), std::size_t(kRefW * kRefH * 3));
    auto decoder = Open(Media(c.file));
    ASSERT_TRUE(decoder);
    const int w = decoder->Width();
    const int h = decoder->Height();
    // The crop must lie inside the frame, or the reads below would run past the buffer.
    ASSERT_GE(w, c.cropX + kRefW);
    ASSERT_GE(h, c.cropY + kRefH);
    kit::MovieDecoder::Item item;
    // Sound items are skipped, and the first item that is not sound must be a picture rather than
    // End.
    while ((item = decoder->Next()) == kit::MovieDecoder::Item::Audio) {
    }
    ASSERT_EQ(item, kit::MovieDecoder::Item::Video);
    std::vector<std::uint8_t> bgra(kit::FrameBufferBytes(w, h));
    decoder->ConvertFrame(bgra.data(), kit::FramePitch(w));

    double sum[3] = {};
    int largest[3] = {};
    for (int y = 0; y < kRefH; ++y) {
        for (int x = 0; x < kRefW; ++x) {
            const std::uint8_t* got =
                &bgra[std::size_t(y + c.cropY) * kit::FramePitch(w) + std::size_t(x + c.cropX) * 4];
            const auto* want = reinterpret_cast<const std::uint8_t*>(&reference[std::size_t(y * kRefW + x) * 3]);
            for (int ch = 0; ch < 3; ++ch) {
                // For red (ch 0) this reads byte 2 of the BGRA pixel, and for blue (ch 2) it reads
                // byte 0.
                const int d = std::abs(int(got[2 - ch]) - int(want[ch]));  // BGRA against RGB
                sum[ch] += d;
                largest[ch] = std::max(largest[ch], d);
            }
        }
    }
    const char* names = "RGB";
    for (int ch = 0; ch < 3; ++ch) {
        // The mean is taken over 3072 pixels; it may be at most 1.5 per channel, and no single
        // pixel may be off by more than 6.
        const double mean = sum[ch] / (kRefW * kRefH);
        EXPECT_LE(mean, 1.5) << names[ch] << " mean error";
        EXPECT_LE(largest[ch], 6) << names[ch] << " largest error";
        // Saved as a whole number in hundredths in the test report: a mean of 0.734 is recorded as
        // 73.
        RecordProperty(std::string(1, names[ch]) + "_mean_x100", int(mean * 100));
        RecordProperty(std::string(1, names[ch]) + "_largest", largest[ch]);
    }
}

// The log says once which matrix an untagged movie was taken to have, naming the file.
TEST_P(MovieColour, UntaggedAssumptionLoggedOnce) {
    // The whole movie is decoded and every picture converted, so a note logged again on later
    // frames would push the count above one.
    const ColourCase& c = GetParam();
    const std::string path = Media(c.file);
    kit::ClearRecentLogLines();
    auto decoder = Open(path);
    ASSERT_TRUE(decoder);
    std::vector<std::uint8_t> bgra(kit::FrameBufferBytes(decoder->Width(), decoder->Height()));
    for (kit::MovieDecoder::Item item; (item = decoder->Next()) != kit::MovieDecoder::Item::End;) {
        if (item == kit::MovieDecoder::Item::Video)
            decoder->ConvertFrame(bgra.data(), kit::FramePitch(decoder->Width()));
    }
    int lines = 0;
    for (const std::string& line : kit::RecentLogLines()) {
        // A line counts only if it names both this file and the word "assumed", and it must also
        // name the matrix the case expects.
        if (line.find(path) != std::string::npos && line.find("assumed") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.find(c.assumed ? c.assumed : "(tagged)"), std::string::npos) << line;
        }
    }
    // An untagged movie must log exactly one such line, and a tagged one must log none.
    EXPECT_EQ(lines, c.assumed != nullptr ? 1 : 0);
}

// Dots in the file names become underscores, so each instance gets a name gtest accepts.
INSTANTIATE_TEST_SUITE_P(Files, MovieColour, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.file;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

}  // namespace

namespace {

// The choice for every tag FFmpeg may report, and for untagged pictures on either side of the
// SD/HD line.
struct ChoiceCase {
    // `space`, `range` and `format` are FFmpeg's AVColorSpace, AVColorRange and AVPixelFormat
    // values; `matrix`, `full` and `assumed` give the choice expected for them.
    int space;
    int range;
    int format;
    int width;
    int height;
    int matrix;
    bool full;
    bool assumed;
};

TEST(MovieColourChoice, FollowsTagsAndSize) {
    // The BT470BG case at 1920 x 1080 shows that a tag wins over the size, and the RGB case shows
    // that an RGB tag is treated as untagged and sized like one.
    const ChoiceCase cases[] = {
        {AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AV_PIX_FMT_YUV420P, 64, 48, SWS_CS_ITU709, false, false},
        {AVCOL_SPC_BT470BG, AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, 1920, 1080, SWS_CS_ITU601, false, false},
        {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG, AV_PIX_FMT_YUV420P, 64, 48, SWS_CS_ITU601, true, false},
        {AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG, AV_PIX_FMT_YUV420P10LE, 64, 48, SWS_CS_BT2020, false, false},
        {AVCOL_SPC_BT2020_CL, AVCOL_RANGE_MPEG, AV_PIX_FMT_YUV420P, 64, 48, SWS_CS_BT2020, false, false},
        {AVCOL_SPC_SMPTE240M, AVCOL_RANGE_MPEG, AV_PIX_FMT_YUV420P, 64, 48, SWS_CS_SMPTE240M, false, false},
        {AVCOL_SPC_FCC, AVCOL_RANGE_MPEG, AV_PIX_FMT_YUV420P, 64, 48, SWS_CS_FCC, false, false},
        // Untagged: BT.601 up to 576 lines and under 1280 columns, BT.709 beyond either.
        {AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, 720, 576, SWS_CS_ITU601, false, true},
        {AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, 1024, 576, SWS_CS_ITU601, false, true},
        {AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, 720, 577, SWS_CS_ITU709, false, true},
        {AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV420P, 1280, 544, SWS_CS_ITU709, false, true},
        // A full-range pixel format is full range unless a tag says otherwise.
        {AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUVJ420P, 64, 48, SWS_CS_ITU601, true, true},
        {AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AV_PIX_FMT_YUVJ422P, 64, 48, SWS_CS_ITU709, false, false},
        {AVCOL_SPC_RGB, AVCOL_RANGE_UNSPECIFIED, AV_PIX_FMT_YUV444P, 1920, 1080, SWS_CS_ITU709, false, true},
    };
    for (const ChoiceCase& c : cases) {
        // The trace labels each case by colour space, size and format, because a failed check
        // would otherwise not say which row it came from.
        SCOPED_TRACE(testing::Message() << av_color_space_name(static_cast<AVColorSpace>(c.space)) << " " << c.width
                                        << "x" << c.height << " format " << c.format);
        // Only the space and range tags, the pixel format and the size go in, and all three parts
        // of the result are checked.
        const kit::ColourChoice got = kit::ChooseColours({c.space, c.range}, c.format, c.width, c.height);
        EXPECT_EQ(got.swsMatrix, c.matrix);
        EXPECT_EQ(got.fullRange, c.full);
        EXPECT_EQ(got.matrixAssumed, c.assumed);
    }
}

}  // namespace
