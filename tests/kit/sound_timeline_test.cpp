// Timed starts land on the output's sample timeline: sounds due a given time apart begin that
// many frames apart, whichever block they were asked for in and however the device asks for
// blocks; a time already mixed sounds at once; dropped starts never sound.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/sound/mixer.h"

namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kMs = 1'000'000;
// Claps are asked for up to 35 ms late; the lead covers that, a block already mixed and the
// wait for the block after which the call comes.
constexpr std::int64_t kLateMs = 35;

struct DeviceCase {
    const char* name;
    int block;                  // frames per block
    std::vector<int> jitterUs;  // added to each block's time, in turn
    int burst;                  // blocks asked for at once when the device starts
    int toleranceFrames;        // a burst at the start settles over seconds: a quarter millisecond
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class Timeline : public ::testing::TestWithParam<DeviceCase> {
protected:
    void SetUp() override {
        mixer_.SetRate(kRate);
        lead_ = kLateMs * kMs + 2LL * GetParam().block * 1'000'000'000LL / kRate + kMs;
        mixer_.SetLeadNs(lead_);
        auto pcm = std::make_shared<kit::Pcm>();
        pcm->rate = kRate;
        pcm->channels = 1;
        pcm->samples.assign(100, 1000);  // a short click
        click_ = std::make_shared<kit::SoundVoices>(pcm, 4);
        mixer_.AddSound(click_);
    }

    // The device's k-th request, at its pace from t0 (a burst first asks several at t0).
    std::int64_t BlockTime(int k) const {
        const DeviceCase& c = GetParam();
        const int paced = std::max(k - c.burst, 0);
        const std::int64_t jitter = c.jitterUs.empty() ? 0 : c.jitterUs[std::size_t(k) % c.jitterUs.size()] * 1000;
        return t0_ + std::int64_t(paced) * c.block * 1'000'000'000LL / kRate + jitter;
    }

    void RenderBlock(int k) {
        std::vector<float> lr(2 * std::size_t(GetParam().block));
        mixer_.Render(lr.data(), GetParam().block, BlockTime(k));
        for (int i = 0; i < GetParam().block; ++i) left_.push_back(lr[2 * std::size_t(i)]);
    }

    // Output frames where a click begins.
    std::vector<std::int64_t> Onsets() const {
        std::vector<std::int64_t> out;
        for (std::size_t i = 0; i < left_.size(); ++i) {
            if (left_[i] != 0 && (i == 0 || left_[i - 1] == 0)) out.push_back(std::int64_t(i));
        }
        return out;
    }

    kit::Mixer mixer_;
    std::shared_ptr<kit::SoundVoices> click_;
    std::vector<float> left_;
    std::int64_t lead_ = 0;
    const std::int64_t t0_ = 1'000'000 * kMs;
};

// Clicks due every 250.3 ms from the first second on, each asked for 0 to 35 ms after it is
// due (the frame that notices it), as the program does with claps.
TEST_P(Timeline, StartsDueApartSoundThatManyFramesApart) {
    const std::vector<int> askLateMs = {0, 35, 12, 3, 28, 20, 7, 33, 1, 16};
    std::vector<std::int64_t> due;
    for (int i = 0; i < 10; ++i) due.push_back(t0_ + 1000 * kMs + i * 250'300'000LL);
    std::size_t next = 0;
    for (int k = 0; k < 5 * kRate / GetParam().block; ++k) {
        RenderBlock(k);
        while (next < due.size() && BlockTime(k) >= due[next] + askLateMs[next] * kMs) {
            mixer_.Start(*click_, 0, due[next]);
            ++next;
        }
    }
    ASSERT_EQ(next, due.size());
    const std::vector<std::int64_t> onsets = Onsets();
    ASSERT_EQ(onsets.size(), due.size()) << "one click per start";
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        const double want = double(due[i] - due[0]) * kRate / 1e9;
        EXPECT_NEAR(double(onsets[i] - onsets[0]), want, GetParam().toleranceFrames) << "click " << i;
    }
    // The first lands the lead after its time, on the device's pace.
    const double first = double(due[0] + lead_ - t0_) * kRate / 1e9;
    EXPECT_NEAR(double(onsets[0]), first + GetParam().burst * GetParam().block, 2.0 * GetParam().block);
}

INSTANTIATE_TEST_SUITE_P(Devices, Timeline,
                         ::testing::Values(DeviceCase{"Steady512", 512, {}, 0, 1},
                                           DeviceCase{"Steady256", 256, {}, 0, 1},
                                           DeviceCase{"Jittered", 512, {0, 900, -700, 300, -1000, 600}, 0, 3},
                                           DeviceCase{"PrefillBurst", 512, {}, 6, 12},
                                           DeviceCase{"Large2048", 2048, {200, -200}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class TimelineEdges : public Timeline {};

TEST_P(TimelineEdges, ATimeAlreadyMixedSoundsAtOnceAndDroppedStartsNever) {
    const int block = GetParam().block;
    for (int k = 0; k < 20; ++k) RenderBlock(k);
    // Due long ago: the next block's first frame.
    mixer_.Start(*click_, 0, BlockTime(19) - 500 * kMs);
    RenderBlock(20);
    ASSERT_EQ(Onsets(), (std::vector<std::int64_t>{20LL * block}));
    // Due ahead, then dropped; one that already sounds plays on.
    mixer_.Start(*click_, 0, BlockTime(21) + 20 * kMs);
    mixer_.DropPendingStarts();
    EXPECT_EQ(mixer_.PlayingVoices(*click_), 0) << "the first click has ended";
    for (int k = 21; k < 40; ++k) RenderBlock(k);
    EXPECT_EQ(Onsets().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Devices, TimelineEdges, ::testing::Values(DeviceCase{"Steady512", 512, {}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineStart, BeforeAnyBlockAStartSoundsAtOnce) {
    kit::Mixer mixer;
    mixer.SetRate(kRate);
    auto pcm = std::make_shared<kit::Pcm>();
    pcm->rate = kRate;
    pcm->channels = 1;
    pcm->samples.assign(10, 500);
    auto click = std::make_shared<kit::SoundVoices>(pcm, 1);
    mixer.AddSound(click);
    EXPECT_EQ(mixer.FrameForDueNs(kit::MonotonicNs()), kit::Mixer::kAtOnce);
    mixer.Start(*click, 0, kit::MonotonicNs() + 100 * kMs);
    std::vector<float> lr(8);
    mixer.Render(lr.data(), 4);
    EXPECT_EQ(lr[0], 500.0f / 32768);
}

}  // namespace

namespace {

// A pause stops the clock and the sound alike: a click due after it meets the music where it
// would have without the pause.
TEST(TimelinePause, APauseMovesTheTimelineOnByItsLength) {
    kit::Mixer mixer;
    mixer.SetRate(kRate);
    mixer.SetLeadNs(60 * kMs);
    auto pcm = std::make_shared<kit::Pcm>();
    pcm->rate = kRate;
    pcm->channels = 1;
    pcm->samples.assign(kRate * 10, 100);  // music, timed, holds the timeline
    auto music = std::make_shared<kit::SoundVoices>(pcm, 1);
    mixer.AddSound(music);
    const std::int64_t t0 = 5'000'000 * kMs, block = 480, blockNs = 10 * kMs;
    std::vector<float> lr(2 * block);
    std::int64_t t = t0;
    for (int k = 0; k < 100; ++k, t += blockNs) mixer.Render(lr.data(), int(block), t);
    mixer.Start(*music, 0, t);
    const std::int64_t before = mixer.FrameForDueNs(t + 1000 * kMs);
    // Two seconds paused: no blocks, and the clock's due times come two seconds later.
    t += 2000 * kMs;
    mixer.ShiftTimeline(2000 * kMs);
    EXPECT_EQ(mixer.FrameForDueNs(t + 1000 * kMs), before);
    for (int k = 0; k < 10; ++k, t += blockNs) mixer.Render(lr.data(), int(block), t);
    EXPECT_EQ(mixer.FrameForDueNs(t - 100 * kMs + 1000 * kMs), before);
}

}  // namespace

namespace {

// The device falls behind while the music plays (no blocks for a fifth of a second, then it
// catches up): clicks due after it still land their distance from the music's start, not the
// wall clock's.
TEST(TimelineStall, ClicksAfterAStallMeetTheMusicWhereItIs) {
    kit::Mixer mixer;
    mixer.SetRate(kRate);
    mixer.SetLeadNs(60 * kMs);
    auto longPcm = std::make_shared<kit::Pcm>();
    longPcm->rate = kRate;
    longPcm->channels = 1;
    longPcm->samples.assign(kRate * 10, 0);  // silent music: only its place counts
    auto music = std::make_shared<kit::SoundVoices>(longPcm, 1);
    auto clickPcm = std::make_shared<kit::Pcm>();
    clickPcm->rate = kRate;
    clickPcm->channels = 1;
    clickPcm->samples.assign(50, 1000);
    auto click = std::make_shared<kit::SoundVoices>(clickPcm, 4);
    mixer.AddSound(music);
    mixer.AddSound(click);
    const std::int64_t block = 480, blockNs = 10 * kMs;
    std::vector<float> lr(2 * block), left;
    std::int64_t t = 7'000'000 * kMs;
    auto render = [&] {
        mixer.Render(lr.data(), int(block), t);
        for (std::int64_t i = 0; i < block; ++i) left.push_back(lr[std::size_t(2 * i)]);
    };
    for (int k = 0; k < 100; ++k, t += blockNs) render();
    const std::int64_t musicDue = t;
    mixer.Start(*music, 0, musicDue);
    const std::int64_t musicFrame = mixer.FrameForDueNs(musicDue);
    for (int k = 0; k < 50; ++k, t += blockNs) render();
    t += 200 * kMs;  // the stall: the wall clock runs on, the output does not
    for (int k = 0; k < 100; ++k, t += blockNs) {
        render();
        if (k == 30) mixer.Start(*click, 0, musicDue + 1000 * kMs);
    }
    std::int64_t onset = -1;
    for (std::size_t i = 0; i < left.size() && onset < 0; ++i) onset = left[i] != 0 ? std::int64_t(i) : -1;
    EXPECT_EQ(onset - musicFrame, kRate) << "a second after the music's first frame";
}

}  // namespace
