// Broken movie files: opening fails with a log line naming the file, or the movie plays to an
// end; never a crash or a hang.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log_lines.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/movie_fixtures.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace movie_fixtures;
using namespace sound_fixtures;

// Keeps the leading fraction of the file, rounded down: with `keep` 0.5 on 1000 bytes, the first
// 500 remain.
std::string Cut(const char* file, double keep) {
    std::string bytes = ReadAll(Media(file));
    return bytes.substr(0, std::size_t(bytes.size() * keep));
}

// Overwrites the bytes between the two fractions with pseudo-random values.
std::string Scramble(const char* file, double from, double to) {
    std::string bytes = ReadAll(Media(file));
    // A fixed seed makes each case produce the same bytes on every run, since the seed is reset on
    // each call.
    std::srand(11);
    for (auto i = std::size_t(bytes.size() * from); i < std::size_t(bytes.size() * to); ++i)
        bytes[i] = char(std::rand());
    return bytes;
}

struct BrokenMovie {
    const char* name;
    // Whether the case may open at all; the cases that stay false must fail at open and log the
    // path.
    bool mayOpen;
    std::string (*make)();
};
// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const BrokenMovie& c, std::ostream* os) { *os << c.name; }

const BrokenMovie kBroken[] = {
    {"zero_bytes", false, [] { return std::string(); }},
    {"text", false, [] { return std::string("not a movie\r\nat all\r\n"); }},
    {"sound_only_vorbis", false, [] { return ReadAll(Media("tone_44100_stereo.ogg")); }},
    {"sound_only_mp3", false, [] { return ReadAll(Media("tone_22050_mono.mp3")); }},
    {"theora_headers_cut", false, [] { return Cut("frames_theora.ogv", 0.05); }},
    {"theora_half", true, [] { return Cut("frames_theora.ogv", 0.5); }},
    {"theora_scrambled_middle", true, [] { return Scramble("frames_theora.ogv", 0.3, 0.7); }},
    {"theora_silent_scrambled_tail", true, [] { return Scramble("frames_theora_silent.ogv", 0.5, 1.0); }},
    {"h264_half", true, [] { return Cut("frames_h264.mp4", 0.5); }},
    {"h264_scrambled_middle", true, [] { return Scramble("frames_h264.mp4", 0.3, 0.7); }},
    {"h264_scrambled_start", false, [] { return Scramble("frames_h264.mp4", 0.0, 0.2); }},
};

class BrokenMovieFile : public ::testing::TestWithParam<BrokenMovie> {};

TEST_P(BrokenMovieFile, FailsLoggedOrEnds) {
    const BrokenMovie& c = GetParam();
    TempDir dir;
    // Every case gets the same .mov extension, so the opener cannot tell the format from the name.
    std::string path = dir.Write(std::string(c.name) + ".mov", c.make());
    kit::ClearRecentLogLines();
    std::shared_ptr<kit::MovieSource> movie = kit::OpenMovie(path);
    if (!movie) {
        EXPECT_TRUE(LogMentions(path)) << "no log line names " << path;
        return;
    }
    EXPECT_TRUE(c.mayOpen) << "a broken movie opened";
    EXPECT_GT(movie->Width(), 0);
    movie->Start();
    EXPECT_TRUE(WaitFor([&] { return !movie->IsPlaying(); }, 5000)) << "the movie never ended";
    // The fixtures run 2 seconds, so 2200 ms allows 200 ms past the end.
    EXPECT_LE(movie->PositionMs(), 2200);
    // The calls below seek, restart and drop the movie while it may still be playing, which must
    // neither crash nor hang on broken data.
    DueFrame(*movie);
    movie->Seek(700);
    movie->Start();
    Sleep(50);
    movie->Seek(0);
    movie.reset();
}

// Each instance is named after its case, so a failure names the broken file.
INSTANTIATE_TEST_SUITE_P(Files, BrokenMovieFile, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovieOpen, MissingFileFailsWithItsName) {
    kit::ClearRecentLogLines();
    EXPECT_FALSE(kit::OpenMovie("/nonexistent/clip.ogv"));
    EXPECT_TRUE(LogMentions("/nonexistent/clip.ogv"));
}

}  // namespace
