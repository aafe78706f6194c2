// Movies open paused at their start, play on their own clock, seek, pause and end; the frame
// due at the movie's position is the one shown.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/subsystems.h"
#include "platform/movie/movie.h"
#include "platform/sound/sound_test_hooks.h"
#include "tests/kit/movie_fixtures.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace movie_fixtures;
using sound_fixtures::Media;

// One movie file, and whether it has a sound track; PrintTo makes gtest report the parameter by
// its file name.
struct MovieCase {
    const char* file;
    bool sound;
};
void PrintTo(const MovieCase& c, std::ostream* os) { *os << c.file; }

// Each test opens its own movie, and TearDown drops it before AudioStop, so nothing opened by one
// test reaches the next.
class MoviePlayback : public ::testing::TestWithParam<MovieCase> {
protected:
    void SetUp() override {
        movie_ = kit::OpenMovie(Media(GetParam().file));
        ASSERT_TRUE(movie_);
    }
    void TearDown() override {
        movie_.reset();
        kit::AudioStop();
    }
    std::shared_ptr<kit::MovieSource> movie_;
};

TEST_P(MoviePlayback, OpensPausedAtItsStart) {
    EXPECT_EQ(movie_->Width(), 64);
    EXPECT_EQ(movie_->Height(), 48);
    // HasSound exists only on MoviePlayer; a reference dynamic_cast throws std::bad_cast if the
    // source is something else.
    EXPECT_EQ(dynamic_cast<kit::MoviePlayer&>(*movie_).HasSound(), GetParam().sound);
    EXPECT_FALSE(movie_->IsPlaying());
    EXPECT_EQ(movie_->PositionMs(), 0);
    double start = -1;
    // Decoding runs apart from the caller, so the wait covers the time until frame 0, starting at
    // 0.0 ms, is ready.
    ASSERT_TRUE(WaitFor([&] { return DueFrame(*movie_, &start) >= 0; }, 2000));
    EXPECT_EQ(DueFrame(*movie_, &start), 0);
    EXPECT_EQ(start, 0.0);
    Sleep(150);
    // After 150 ms unstarted, neither the clock nor the frame has moved.
    EXPECT_EQ(movie_->PositionMs(), 0);
    EXPECT_EQ(DueFrame(*movie_), 0);
}

TEST_P(MoviePlayback, PlaysOnAndShowsTheFrameDue) {
    movie_->Start();
    EXPECT_TRUE(movie_->IsPlaying());
    // Time starts once the decoder has its frames ready; from then on it keeps to the wall clock.
    ASSERT_TRUE(WaitFor([&] { return movie_->PositionMs() > 0; }, 2000));
    auto t0 = std::chrono::steady_clock::now();
    int last = movie_->PositionMs();
    int first = last;
    // 40 samples 10 ms apart; the time must never go down between samples.
    for (int i = 0; i < 40; ++i) {
        Sleep(10);
        int now = movie_->PositionMs();
        ASSERT_GE(now, last) << "the movie's time went back";
        last = now;
    }
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // At least 400 ms of sleep must move the clock by more than 350 ms, and never by more than the
    // measured wall time plus 5 ms.
    EXPECT_GT(last - first, 350);
    EXPECT_LE(last - first, wall + 5);
    // The frame shown is never ahead of the movie's time, and catches up with it.
    EXPECT_LE(DueFrame(*movie_), movie_->PositionMs() / 100);
    ASSERT_TRUE(WaitFor([&] { return DueFrame(*movie_) >= movie_->PositionMs() / 100 - 1; }, 2000));
}

TEST_P(MoviePlayback, SeeksWhilePlayingAndWhilePaused) {
    movie_->Start();
    Sleep(50);
    movie_->Seek(1500);
    // The clock keeps running after a seek while playing, so the position is taken as 1500 up to
    // just under 1600.
    int p = movie_->PositionMs();
    EXPECT_GE(p, 1500);
    EXPECT_LT(p, 1600);
    EXPECT_TRUE(movie_->IsPlaying());
    // Frame 15 is the one due at 1500 ms.
    ASSERT_TRUE(WaitFor([&] { return DueFrame(*movie_) >= 15; }, 2000));
    EXPECT_LE(DueFrame(*movie_), movie_->PositionMs() / 100);

    movie_->Pause();
    EXPECT_FALSE(movie_->IsPlaying());
    int paused = movie_->PositionMs();
    Sleep(150);
    EXPECT_EQ(movie_->PositionMs(), paused);

    movie_->Seek(500);
    EXPECT_EQ(movie_->PositionMs(), 500);
    EXPECT_FALSE(movie_->IsPlaying());
    double start = -1;
    // A paused seek to 500 ms shows frame 5, whose start time is exactly 500.0.
    ASSERT_TRUE(WaitFor([&] { return DueFrame(*movie_, &start) == 5; }, 1000));
    EXPECT_EQ(start, 500.0);
    movie_->Start();
    EXPECT_TRUE(movie_->IsPlaying());
    EXPECT_GE(movie_->PositionMs(), 500);
}

TEST_P(MoviePlayback, EndsAndThenCountsAsNotPlaying) {
    // From 1700 ms the 2000 ms movie ends after about 300 ms, within the 3000 ms wait; the end
    // position is allowed 100 ms either side of 2000.
    movie_->Seek(1700);
    movie_->Start();
    ASSERT_TRUE(WaitFor([&] { return !movie_->IsPlaying(); }, 3000));
    int end = movie_->PositionMs();
    EXPECT_GE(end, 1900);
    EXPECT_LE(end, 2100);
    EXPECT_EQ(DueFrame(*movie_), 19);
    Sleep(100);
    // Once ended, the clock stays at the end position.
    EXPECT_EQ(movie_->PositionMs(), end);
    movie_->Start();  // at the end it stays ended
    EXPECT_FALSE(movie_->IsPlaying());
    movie_->Seek(0);
    EXPECT_EQ(movie_->PositionMs(), 0);
    movie_->Start();
    EXPECT_TRUE(movie_->IsPlaying());
    ASSERT_TRUE(WaitFor(
        [&] {
            // -1 means no frame is due yet, so it is excluded; any of the first ten frames shows
            // the movie went back to the start.
            int f = DueFrame(*movie_);
            return f >= 0 && f < 10;
        },
        2000));
}

TEST_P(MoviePlayback, UndrawnMovieKeepsUpWithItsClock) {
    movie_->Start();
    // Nothing draws the movie for 1200 ms: at position 1230 the expected frame is 12, and the due
    // frame must be 10, 11 or 12.
    Sleep(1200);
    int due = DueFrame(*movie_);
    int expected = movie_->PositionMs() / 100;
    EXPECT_GE(due, expected - 2) << "the frames waiting undrawn did not follow the clock";
    EXPECT_LE(due, expected);
}

TEST_P(MoviePlayback, SuspensionFreezesTime) {
    movie_->Start();
    Sleep(100);
    // The global pause freezes the clock without stopping the movie, which still reports playing.
    kit::MoviesSetPaused(true);
    int frozen = movie_->PositionMs();
    Sleep(200);
    EXPECT_EQ(movie_->PositionMs(), frozen);
    EXPECT_TRUE(movie_->IsPlaying());  // still started: it goes on when the window comes back
    kit::MoviesSetPaused(false);
    Sleep(200);
    // 200 ms after resuming, more than 120 ms must have passed on the movie's clock.
    EXPECT_GT(movie_->PositionMs(), frozen + 120);
}

TEST_P(MoviePlayback, ReleasedKitLeavesAnInertMovie) {
    movie_->Start();
    kit::MoviesReleaseAll();
    // After the kit lets go of all movies there is no texture; the Seek and Pause after it need
    // only return.
    EXPECT_EQ(movie_->FrameTexture(nullptr), nullptr);
    movie_->Seek(100);
    movie_->Pause();
}

INSTANTIATE_TEST_SUITE_P(Files, MoviePlayback,
                         ::testing::Values(MovieCase{"frames_theora.ogv", true},
                                           MovieCase{"frames_theora_silent.ogv", false},
                                           MovieCase{"frames_h264.mp4", true}),
                         [](const auto& info) {
                             // Each file name begins with "frames_", seven characters, so index 7
                             // is its first letter after that: "frames_h264.mp4" with sound
                             // becomes "sound_h264".
                             return std::string(info.param.sound ? "sound_" : "silent_") +
                                    (info.param.file[7] == 't' ? "theora" : "h264");
                         });

class MovieSound : public ::testing::TestWithParam<const char*> {
protected:
    // Audio output is rendered by the test at 44100 Hz; 0 turns that back off after each test.
    void SetUp() override { kit::sound_test::UseManualOutput(44100); }
    void TearDown() override { kit::sound_test::UseManualOutput(0); }
    static float Peak(int frames) {
        // Output is stereo and interleaved, two floats per frame; Peak returns the largest
        // absolute sample, and 4410 frames is 100 ms.
        std::vector<float> lr(static_cast<std::size_t>(frames) * 2);
        kit::sound_test::RenderOutput(lr.data(), frames);
        float peak = 0;
        for (float v : lr) peak = std::max(peak, std::abs(v));
        return peak;
    }
};

TEST_P(MovieSound, IsMixedWhilePlayingOnly) {
    auto movie = kit::OpenMovie(Media(GetParam()));
    ASSERT_TRUE(movie);
    Sleep(200);
    EXPECT_EQ(Peak(4410), 0.0f) << "a paused movie is silent";
    movie->Start();
    Sleep(300);
    float playing = Peak(4410);
    // A playing movie's sound must be present but stay within 0.05 to 0.3 of full scale.
    EXPECT_GT(playing, 0.05f);
    EXPECT_LT(playing, 0.3f);
    movie->Pause();
    EXPECT_EQ(Peak(4410), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Files, MovieSound, ::testing::Values("frames_theora.ogv", "frames_h264.mp4"),
                         [](const auto& info) { return std::string(info.param[7] == 't' ? "theora" : "h264"); });

}  // namespace

namespace {

// With a device that plays its sound, a movie's time is the sound's time: it moves as the mixer
// renders, not with the wall clock. A movie without sound keeps the millisecond clock.
TEST(MovieClockSource, FollowsTheDeviceWhenItHasSound) {
    kit::sound_test::UseManualOutput(44100, true);
    auto movie = kit::OpenMovie(Media("frames_theora.ogv"));
    auto silent = kit::OpenMovie(Media("frames_theora_silent.ogv"));
    ASSERT_TRUE(movie && silent);
    ASSERT_TRUE(WaitFor([&] { return DueFrame(*movie) == 0; }, 2000));
    movie->Start();
    silent->Start();
    // 441 frames at 44100 Hz is 10 ms, so twenty renders are 200 ms and the movie's position must
    // be 185 to 215.
    std::vector<float> lr(441 * 2);
    float peak = 0;
    for (int i = 0; i < 20; ++i) {
        kit::sound_test::RenderOutput(lr.data(), 441);  // 10 ms each
        for (float v : lr) peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.05f) << "the movie's sound was mixed";
    int p = movie->PositionMs();
    EXPECT_GE(p, 185);
    EXPECT_LE(p, 215);
    Sleep(300);
    EXPECT_LE(movie->PositionMs(), 215) << "no output rendered, so no time passed";
    EXPECT_TRUE(movie->IsPlaying());
    // The silent movie, started at the same moment, kept the wall clock through the renders and
    // the 300 ms sleep.
    EXPECT_GE(silent->PositionMs(), 250);
    // Rendering by the test is turned off again, so the tests that follow are unaffected.
    kit::sound_test::UseManualOutput(0);
}

}  // namespace
