// A movie started before its decoder has frames to show: its time starts once the first
// frames are decoded, so that no frame is late, and so dropped, because the decoder was slow
// to begin.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "platform/movie/movie_decoder.h"
#include "platform/movie/movie_player.h"
#include "tests/kit/movie_fixtures.h"

namespace {

using namespace movie_fixtures;

constexpr double kFrameMs = 40.0;

// Frames of 40 ms for a second, each grey of its own number; nothing comes before the test
// opens the gate (a decoder still starting up, or seeking to a far key frame).
class GatedDecoder : public kit::MovieDecoder {
public:
    explicit GatedDecoder(std::shared_ptr<std::atomic<bool>> open) : open_(std::move(open)) {}
    int Width() const override { return 16; }
    int Height() const override { return 8; }
    int AudioRate() const override { return 0; }
    double DurationMs() const override { return 1000.0; }
    Item Next() override {
        while (!open_->load()) Sleep(1);
        if (next_ * kFrameMs >= 1000.0) return Item::End;
        start_ = next_++ * kFrameMs;
        return Item::Video;
    }
    double FrameStartMs() const override { return start_; }
    double FrameDurationMs() const override { return kFrameMs; }
    void ConvertFrameTo(std::uint8_t* bgra, int pitch, int, int height) override {
        std::memset(bgra, int(start_ / kFrameMs), std::size_t(pitch) * height);
    }
    const std::vector<float>& Samples(std::int64_t* first) const override {
        *first = 0;
        return none_;
    }
    bool Seek(double ms) override {
        while (!open_->load()) Sleep(1);
        next_ = int(ms / kFrameMs);
        return true;
    }

private:
    std::shared_ptr<std::atomic<bool>> open_;
    int next_ = 0;
    double start_ = 0.0;
    std::vector<float> none_;
};

struct StartCase {
    const char* name;
    bool seekFirst;  // started again from its start, as a looping movie is
};

class MovieStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(MovieStart, TimeWaitsForTheFirstFrameAndNoFrameIsDropped) {
    auto open = std::make_shared<std::atomic<bool>>(!GetParam().seekFirst);
    kit::MoviePlayer movie(std::make_unique<GatedDecoder>(open));
    if (GetParam().seekFirst) {
        open->store(true);
        ASSERT_TRUE(WaitFor([&] { return movie.FrameNumber() == 0 && DueFrame(movie) == 0; }, 2000));
        open->store(false);
        movie.Seek(0);
    } else {
        open->store(false);
    }
    movie.Start();
    EXPECT_TRUE(movie.IsPlaying());
    Sleep(200);  // five frames' time with no frame to show
    EXPECT_TRUE(movie.IsPlaying());
    EXPECT_EQ(movie.PositionMs(), 0) << "time waits for the first frames";
    open->store(true);
    ASSERT_TRUE(WaitFor([&] { return movie.PositionMs() > 0; }, 2000));
    ASSERT_TRUE(WaitFor([&] { return movie.PositionMs() >= 300; }, 3000));
    EXPECT_EQ(movie.DroppedFrames(), 0u);
    movie.Pause();
    EXPECT_FALSE(movie.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Starts, MovieStart,
                         ::testing::Values(StartCase{"FromOpening", false}, StartCase{"AfterASeek", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
