// Playback through the kit's sound operations, with the mixer's output read back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/subsystems.h"
#include "platform/kit.h"
#include "platform/sound/sound_test_hooks.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace sound_fixtures;

constexpr float kStep = 1.0f / 32768.0f;

class SoundPlayback : public ::testing::Test {
protected:
    void SetUp() override { kit::sound_test::UseManualOutput(44100); }
    void TearDown() override {
        kit::SoundsReleaseAll();
        kit::sound_test::UseManualOutput(0);
    }

    // A mono 16-bit sound whose sample i is `value(i)`.
    SoundHandle Load(int rate, int frames, int voices, std::int16_t (*value)(int)) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) s[std::size_t(i)] = value(i);
        std::string path = dir_.Write("s" + std::to_string(count_++) + ".wav", Wav({1, 16, 1, rate}, S16(s)));
        return LoadSoundFile(path.c_str(), voices, -1);
    }

    // The next `frames` frames of the mixer, left channel, in 16-bit steps.
    std::vector<float> Render(int frames) {
        std::vector<float> lr(static_cast<std::size_t>(frames) * 2);
        kit::sound_test::RenderOutput(lr.data(), frames);
        std::vector<float> left(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            left[std::size_t(i)] = lr[std::size_t(2 * i)] / kStep;
            EXPECT_EQ(lr[std::size_t(2 * i)], lr[std::size_t(2 * i + 1)]) << "a mono sound is the same on both sides";
        }
        return left;
    }

    TempDir dir_;
    int count_ = 0;
};

std::int16_t Ramp(int i) { return static_cast<std::int16_t>(i % 20000); }
std::int16_t Small(int i) { return static_cast<std::int16_t>(i % 1000); }

TEST_F(SoundPlayback, StartsFromTheBeginningOrFromTheFrameSet) {
    SoundHandle h = Load(44100, 5000, 1, Ramp);
    ASSERT_GE(h, 0);
    ASSERT_EQ(SetSoundSamplePosition(1234, h), 0);
    ASSERT_EQ(StartSoundPlayback(h, 1, 0), 0);
    std::vector<float> out = Render(4);
    EXPECT_EQ(out, (std::vector<float>{1234, 1235, 1236, 1237}));

    // fromStart 1 ignores the position set; the position stays for the next start from it.
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    EXPECT_EQ(Render(3), (std::vector<float>{0, 1, 2}));
    ASSERT_EQ(StartSoundPlayback(h, 1, 0), 0);
    EXPECT_EQ(Render(2), (std::vector<float>{1234, 1235}));
}

// Within one 16-bit step of each other, a list of expected levels.
void ExpectWithinAStep(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.0f) << "frame " << i;
}

TEST_F(SoundPlayback, LowerRatesAreStretchedToTheOutputRate) {
    // 22050 Hz on a 44100 Hz mixer: every sample lasts two output frames, the second one halfway
    // (the converter keeps 16-bit samples: within a step of it).
    SoundHandle h = Load(22050, 3000, 1, Ramp);
    ASSERT_GE(h, 0);
    ASSERT_EQ(SetSoundSamplePosition(4000, h), 0);  // 44.1 kHz frames: frame 2000 of this file
    ASSERT_EQ(StartSoundPlayback(h, 1, 0), 0);
    ExpectWithinAStep(Render(4), {2000, 2000.5f, 2001, 2001.5f});
    // The rest of the 1000 frames takes 2000 output frames, then the sound ends.
    Render(1994);
    EXPECT_EQ(kit::sound_test::PlayingVoices(h), 1);
    Render(4);
    EXPECT_EQ(kit::sound_test::PlayingVoices(h), 0);
    EXPECT_EQ(Render(4), (std::vector<float>{0, 0, 0, 0}));
}

// A position counts 44,100 frames a second whatever the file's rate, so a start from the middle
// meets the same moment of the song in every file.
struct RateCase {
    const char* name;
    int rate;
    std::int64_t position;  // in 44.1 kHz frames
    float firstSample;      // the file's frame at that moment (the ramp's value)
};

class PositionRate : public SoundPlayback, public ::testing::WithParamInterface<RateCase> {};

std::int16_t LongRamp(int i) { return static_cast<std::int16_t>(i % 30000); }

TEST_P(PositionRate, StartsAtTheSameMomentOfTheSong) {
    const RateCase& c = GetParam();
    SoundHandle h = Load(c.rate, c.rate * 2, 1, LongRamp);
    ASSERT_GE(h, 0);
    ASSERT_EQ(SetSoundSamplePosition(c.position, h), 0);
    ASSERT_EQ(StartSoundPlayback(h, 1, 0), 0);
    // Another rate goes through the converter, which keeps 16-bit samples.
    ExpectWithinAStep(Render(1), {c.firstSample});
}

INSTANTIATE_TEST_SUITE_P(Rates, PositionRate,
                         ::testing::Values(RateCase{"At44100Tenth", 44100, 4410, 4410},
                                           RateCase{"At48000Tenth", 48000, 4410, 4800},
                                           RateCase{"At22050Tenth", 22050, 4410, 2205},
                                           RateCase{"At48000OneAndAHalf", 48000, 66150, 72000 % 30000},
                                           RateCase{"At22050OneAndAHalf", 22050, 66150, 33075 % 30000}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST_F(SoundPlayback, PositionsOutsideTheSoundAreClamped) {
    SoundHandle h = Load(44100, 100, 1, Ramp);
    ASSERT_GE(h, 0);
    ASSERT_EQ(SetSoundSamplePosition(-500, h), 0);  // before the start: the start
    ASSERT_EQ(StartSoundPlayback(h, 1, 0), 0);
    EXPECT_EQ(Render(2), (std::vector<float>{0, 1}));
    ASSERT_EQ(SetSoundSamplePosition(1000000, h), 0);  // past the end: nothing plays
    ASSERT_EQ(StartSoundPlayback(h, 1, 0), 0);
    EXPECT_EQ(Render(2), (std::vector<float>{0, 0}));
    EXPECT_EQ(kit::sound_test::PlayingVoices(h), 0);
}

TEST_F(SoundPlayback, QuickStartsOverlapVoiceByVoiceInTurn) {
    SoundHandle h = Load(44100, 5000, 3, Small);
    ASSERT_GE(h, 0);
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    Render(100);
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    Render(100);
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    EXPECT_EQ(kit::sound_test::PlayingVoices(h), 3);
    // The three voices stand at 200, 100 and 0.
    EXPECT_EQ(Render(1), (std::vector<float>{200 + 100 + 0}));
    // A fourth start takes the first voice back to the beginning; the others play on.
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    EXPECT_EQ(kit::sound_test::PlayingVoices(h), 3);
    EXPECT_EQ(Render(1), (std::vector<float>{0 + 101 + 1}));
}

TEST_F(SoundPlayback, OneVoiceRestartsInsteadOfOverlapping) {
    SoundHandle h = Load(44100, 5000, 1, Small);
    ASSERT_GE(h, 0);
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    Render(300);
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    EXPECT_EQ(Render(2), (std::vector<float>{0, 1}));
}

TEST_F(SoundPlayback, StopEndsEveryVoice) {
    SoundHandle h = Load(44100, 5000, 3, Small);
    ASSERT_GE(h, 0);
    for (int i = 0; i < 3; ++i) StartSoundPlayback(h, 1, 1);
    ASSERT_EQ(StopSoundPlayback(h), 0);
    EXPECT_EQ(kit::sound_test::PlayingVoices(h), 0);
    EXPECT_EQ(Render(3), (std::vector<float>{0, 0, 0}));
}

TEST_F(SoundPlayback, LoudSumsStayBelowFullScaleNotWrapped) {
    SoundHandle h = Load(44100, 100, 3, [](int) { return std::int16_t(30000); });
    ASSERT_GE(h, 0);
    for (int i = 0; i < 3; ++i) StartSoundPlayback(h, 1, 1);
    std::vector<float> lr(2);
    kit::sound_test::RenderOutput(lr.data(), 1);
    EXPECT_GT(lr[0], 0.9f);
    EXPECT_LT(lr[0], 1.0f);
}

TEST_F(SoundPlayback, ReleasedAndInvalidHandlesDoNothing) {
    SoundHandle h = Load(44100, 5000, 2, Small);
    ASSERT_GE(h, 0);
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    ASSERT_EQ(ReleaseHandle(h, 0), 0);
    EXPECT_EQ(Render(2), (std::vector<float>{0, 0}));
    for (SoundHandle bad : {h, -1, 0, 12345}) {
        EXPECT_EQ(StartSoundPlayback(bad, 1, 1), -1);
        EXPECT_EQ(SetSoundSamplePosition(5, bad), -1);
        EXPECT_EQ(StopSoundPlayback(bad), -1);
    }
    EXPECT_EQ(ReleaseHandle(h, 0), -1);
}

TEST_F(SoundPlayback, StereoChannelsStayApart) {
    std::string data;
    for (int i = 0; i < 10; ++i) {
        Put16(data, 100);
        Put16(data, std::uint16_t(std::int16_t(-200)));
    }
    SoundHandle h = LoadSoundFile(dir_.Write("lr.wav", Wav({1, 16, 2, 44100}, data)).c_str(), 1, -1);
    ASSERT_GE(h, 0);
    StartSoundPlayback(h, 1, 1);
    std::vector<float> lr(4);
    kit::sound_test::RenderOutput(lr.data(), 2);
    EXPECT_EQ(lr, (std::vector<float>{100 * kStep, -200 * kStep, 100 * kStep, -200 * kStep}));
}

// The output without any audio device, with a tenth of a second of sound loaded before it runs.
class SoundWithoutDevice : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = dir_.Write("short.wav", Wav({1, 16, 1, 44100}, S16(std::vector<std::int16_t>(4410, 100))));
        sound_ = LoadSoundFile(path.c_str(), 1, -1);
        ASSERT_GE(sound_, 0);
    }
    void TearDown() override {
        kit::AudioStop();
        ReleaseHandle(sound_, 0);
    }

    // Waits up to three seconds for the sound's voice to end.
    void WaitForTheEnd() const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (kit::sound_test::PlayingVoices(sound_) != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    TempDir dir_;
    SoundHandle sound_ = -1;
};

// Time still runs: a sound started before the platform is up plays to its end on the silent clock.
TEST_F(SoundWithoutDevice, TimeStillRuns) {
    ASSERT_EQ(StartSoundPlayback(sound_, 1, 1), 0);
    EXPECT_EQ(kit::sound_test::PlayingVoices(sound_), 1);
    WaitForTheEnd();
    EXPECT_EQ(kit::sound_test::PlayingVoices(sound_), 0);
}

// A window gone inactive pauses the sound; it plays on when the window comes back.
TEST_F(SoundWithoutDevice, PausedOutputHoldsTheVoices) {
    kit::AudioEnsureRunning();
    kit::AudioSetPaused(true);
    ASSERT_EQ(StartSoundPlayback(sound_, 1, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(kit::sound_test::PlayingVoices(sound_), 1);
    kit::AudioSetPaused(false);
    WaitForTheEnd();
    EXPECT_EQ(kit::sound_test::PlayingVoices(sound_), 0);
}

}  // namespace
