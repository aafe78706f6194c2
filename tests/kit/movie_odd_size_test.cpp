// Movies whose width is no multiple of the converter's block size: the colour conversion must
// stay inside each frame's buffer, so that opening one after another and again never corrupts
// memory (run under AddressSanitizer to see an overrun at once).
#include <gtest/gtest.h>

#include "platform/movie/movie_decoder.h"
#include "tests/kit/movie_fixtures.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace movie_fixtures;
using sound_fixtures::Media;

struct OddMovie {
    const char* file;
    int width;
    int height;
};
void PrintTo(const OddMovie& c, std::ostream* os) { *os << c.file; }

const OddMovie kOdd[] = {
    {"odd_378x382_theora.ogv", 378, 382},
    {"odd_600x450_mpeg2.mpg", 600, 450},
    {"odd_33x17_theora.ogv", 33, 17},
    {"odd_33x17_mpeg2.mpg", 33, 17},
};

class OddSizeMovie : public ::testing::TestWithParam<OddMovie> {};

TEST_P(OddSizeMovie, ConvertsInBoundsReopened) {
    const OddMovie& c = GetParam();
    for (int round = 0; round < 3; ++round) {
        std::shared_ptr<kit::MovieSource> movie = kit::OpenMovie(Media(c.file));
        ASSERT_TRUE(movie) << c.file;
        EXPECT_EQ(movie->Width(), c.width);
        EXPECT_EQ(movie->Height(), c.height);
        auto* player = dynamic_cast<kit::MoviePlayer*>(movie.get());
        ASSERT_NE(player, nullptr);
        movie->Start();
        std::vector<std::uint8_t> bgra;
        double start = 0;
        ASSERT_TRUE(WaitFor([&] { return player->CopyDueFrame(&bgra, &start); }, 5000)) << "no frame shown";
        EXPECT_EQ(bgra.size(), std::size_t(c.width) * c.height * 4);
        // The test picture is not black: the conversion did fill the frame.
        bool lit = false;
        for (std::size_t i = 0; i < bgra.size() && !lit; i += 4) lit = bgra[i] + bgra[i + 1] + bgra[i + 2] > 60;
        EXPECT_TRUE(lit);
        Sleep(120);  // a few more frames through the queue's buffers
        movie.reset();
    }
}

// Each decoder on its own: bytes after the buffer a frame is given stay untouched.
TEST_P(OddSizeMovie, ConversionStaysInTheFrameBuffer) {
    const OddMovie& c = GetParam();
    const std::string path = Media(c.file);
    std::string why;
    auto decoder = path.ends_with(".ogv") ? kit::OpenTheoraMovie(path, why) : kit::OpenFfmpegMovie(path, why);
    ASSERT_TRUE(decoder) << why;
    ASSERT_EQ(decoder->Width(), c.width);
    const std::size_t size = kit::FrameBufferBytes(c.width, c.height);
    constexpr std::size_t kGuard = 4096;
    int frames = 0;
    for (kit::MovieDecoder::Item item; frames < 3 && (item = decoder->Next()) != kit::MovieDecoder::Item::End;) {
        if (item != kit::MovieDecoder::Item::Video) continue;
        std::vector<std::uint8_t> buffer(size + kGuard, 0xA5);
        decoder->ConvertFrame(buffer.data(), kit::FramePitch(c.width));
        std::size_t touched = 0;
        for (std::size_t i = size; i < buffer.size(); ++i) touched += buffer[i] != 0xA5;
        EXPECT_EQ(touched, 0u) << "frame " << frames << " written past its buffer";
        ++frames;
    }
    EXPECT_EQ(frames, 3);
}

INSTANTIATE_TEST_SUITE_P(Files, OddSizeMovie, ::testing::ValuesIn(kOdd), [](const auto& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

}  // namespace
