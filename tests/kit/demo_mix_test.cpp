// The demo's music with hand-claps on top, captured through SDL's disk audio driver: the sum
// must stay inside full scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/subsystems.h"
#include "platform/kit.h"
#include "platform/sound/sound_test_hooks.h"
#include "tests/kit/core/scoped_env.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using sound_fixtures::ReadAll;

class DemoMix : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("SDL_AUDIODRIVER", "disk");
        env_.Set("SDL_DISKAUDIOFILE", capture_);
        SetAllowSecondInstance(1);
        SetLogFileEnabled(0);
        ConfigureDisplayMode(64, 36, 32, 60);
    }
    void TearDown() override { ShutdownPlatform(); }
    TempDir dir_;
    std::string capture_ = dir_.File("mix.raw");
    ScopedEnv env_;
};

// Four seconds of one of the song's loudest passages with a clap every tenth of a second, as
// dense as the chart's sixteenth notes; the claps take turns on four sounds as in playback.
TEST_F(DemoMix, MusicAndClapsSumWithoutClipping) {
    ASSERT_EQ(InitializePlatform(), 0);
    const std::string run = SORVIK_RUN_DIR;
    SoundHandle music = LoadSoundFile((run + "/patterns/lanes_of_light.ogg").c_str(), 1, -1);
    ASSERT_GE(music, 0);
    SoundHandle claps[4];
    for (SoundHandle& clap : claps) {
        clap = LoadSoundFile((run + "/resource/sound/handclap.wav").c_str(), 3, -1);
        ASSERT_GE(clap, 0);
    }
    ASSERT_EQ(SetSoundSamplePosition(std::int64_t{40} * 44100, music), 0);
    ASSERT_EQ(StartSoundPlayback(music, 1, 0), 0);
    // Claps never closer than a tenth of a second, even when this thread is late.
    for (int i = 0; i < 40; ++i) {
        StartSoundPlayback(claps[i % 4], 1, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ShutdownPlatform();  // closes the device: the capture is complete

    // The device runs on 32-bit float stereo.
    const std::string raw = ReadAll(capture_);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    ASSERT_GE(samples.size(), std::size_t{2 * 44100 * 3}) << "at least three seconds captured";
    int clipped = 0;
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
        clipped += std::fabs(s) >= 1.0f;
    }
    EXPECT_GT(peak, 0.3f) << "the music and the claps were captured";
    EXPECT_EQ(clipped, 0) << "peak " << peak;
}

// The whole song mixed as fast as it renders, with a chord of four claps on every sixteenth
// note at the song's tempo, far denser than the chart: no sample reaches full scale.
TEST(DemoMixWhole, TheWholeSongWithClapChordsNeverReachesFullScale) {
    constexpr int kRate = 48000;
    kit::sound_test::UseManualOutput(kRate);
    const std::string run = SORVIK_RUN_DIR;
    SoundHandle music = LoadSoundFile((run + "/patterns/lanes_of_light.ogg").c_str(), 1, -1);
    ASSERT_GE(music, 0);
    SoundHandle claps[4];
    for (SoundHandle& clap : claps) {
        clap = LoadSoundFile((run + "/resource/sound/handclap.wav").c_str(), 3, -1);
        ASSERT_GE(clap, 0);
    }
    ASSERT_EQ(StartSoundPlayback(music, 1, 1), 0);
    const double sixteenth = 60.0 / 132 / 4;
    const int block = 480;
    std::vector<float> lr(2 * block);
    long clipped = 0, frames = 0;
    float peak = 0;
    double nextChord = 0;
    while (kit::sound_test::PlayingVoices(music) > 0 && frames < 100L * kRate) {
        if (double(frames) / kRate >= nextChord) {
            for (SoundHandle clap : claps) StartSoundPlayback(clap, 1, 1);
            nextChord += sixteenth;
        }
        kit::sound_test::RenderOutput(lr.data(), block);
        frames += block;
        for (float v : lr) {
            peak = std::max(peak, std::fabs(v));
            clipped += std::fabs(v) >= 32767.0f / 32768.0f;
        }
    }
    kit::SoundsReleaseAll();
    kit::sound_test::UseManualOutput(0);
    EXPECT_GT(frames, 70L * kRate) << "the whole song";
    EXPECT_GT(peak, 0.9f) << "the chords drove the sum up to the limiter";
    EXPECT_EQ(clipped, 0) << "peak " << peak;
}

}  // namespace
