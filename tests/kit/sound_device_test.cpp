// Sound through a started kit: SDL's dummy driver, and its disk driver whose output is read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/kit.h"
#include "platform/sound/sound_test_hooks.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace sound_fixtures;

void StartKit() {
    SetAllowSecondInstance(1);
    SetRunWhileInactive(1);
    ConfigureDisplayMode(64, 48, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
}

bool WaitUntilSilent(SoundHandle h, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (kit::sound_test::PlayingVoices(h) != 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(SoundDevice, DummyDriverPlaysSoundsToTheirEnd) {
    TempDir dir;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kit::ClearRecentLogLines();
    StartKit();
    EXPECT_TRUE(LogMentions("Audio driver")) << "the log tells which audio driver runs";
    // 100 ms of sound is mixed at the device's pace: neither at once nor never.
    std::string path = dir.Write("tick.wav", Wav({1, 16, 1, 22050}, S16(std::vector<std::int16_t>(2205, 500))));
    SoundHandle h = LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GE(h, 0);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    ASSERT_TRUE(WaitUntilSilent(h, 3));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GT(ms, 60.0);
    EXPECT_GE(kit::sound_test::LastStartLatencyNs(h), 0);
    EXPECT_LT(kit::sound_test::LastStartLatencyNs(h), 1'000'000'000);
    ShutdownPlatform();
}

TEST(SoundDevice, DiskDriverReceivesWhatWasStarted) {
    TempDir dir;
    std::string raw = dir.File("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    StartKit();
    // A quiet constant level survives any resampling unchanged.
    std::string path = dir.Write("dc.wav", Wav({1, 16, 1, 44100}, S16(std::vector<std::int16_t>(4410, 4096))));
    SoundHandle h = LoadSoundFile(path.c_str(), 1, -1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    ASSERT_TRUE(WaitUntilSilent(h, 5));
    ShutdownPlatform();
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::string bytes = ReadAll(raw);
    std::vector<float> lr(bytes.size() / sizeof(float));
    std::memcpy(lr.data(), bytes.data(), lr.size() * sizeof(float));
    std::size_t level = 0;
    for (float v : lr) level += std::abs(v - 0.125f) < 1e-4f ? 1 : 0;
    // 100 ms on both channels at the device's rate (at least 22050 Hz), give or take the edges.
    EXPECT_GT(level, 2u * 2000u);
    EXPECT_LT(level, 2u * 20000u);
}

}  // namespace
