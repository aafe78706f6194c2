// A kit started again after a shut-down behaves as one started for the first time: nothing of
// the first run is left to play, to read or to report, and its handles stay invalid.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/core/log_lines.h"
#include "platform/core/test_switches.h"
#include "platform/kit.h"
#include "platform/sound/sound_test_hooks.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using sound_fixtures::S16;
using sound_fixtures::Wav;

constexpr int kRate = 48000;

class SecondStart : public ::testing::Test {
protected:
    void SetUp() override {
        SetAllowSecondInstance(1);
        SetLogFileEnabled(0);
        ConfigureDisplayMode(64, 48, 32, 60);
        kit::sound_test::UseManualOutput(kRate);  // the mixer's output is read back by hand
    }
    void TearDown() override {
        ShutdownPlatform();
        kit::sound_test::UseManualOutput(0);
    }

    // A loud sound of half a second.
    SoundHandle LoadLoud() {
        const std::vector<std::int16_t> samples(kRate / 2, 12000);
        const std::string path = dir_.Write("loud.wav", Wav({1, 16, 1, kRate}, S16(samples)));
        return LoadSoundFile(path.c_str(), 2, -1);
    }

    // The loudest sample of the next `frames` output frames.
    float Loudest(int frames) {
        std::vector<float> lr(static_cast<std::size_t>(frames) * 2);
        kit::sound_test::RenderOutput(lr.data(), frames);
        float loudest = 0.0f;
        for (float v : lr) loudest = std::max(loudest, v < 0 ? -v : v);
        return loudest;
    }

    static int LinesWith(const std::string& text) {
        const std::vector<std::string> lines = kit::RecentLogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&text](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    TempDir dir_;
};

TEST_F(SecondStart, NoSoundOfTheFirstRunPlaysOrAnswers) {
    ASSERT_EQ(InitializePlatform(), 0);
    const SoundHandle playing = LoadLoud();
    const SoundHandle pending = LoadLoud();
    ASSERT_NE(playing, -1);
    ASSERT_NE(pending, -1);
    ASSERT_EQ(StartSoundPlayback(playing, 1, 1), 0);
    ASSERT_EQ(SetSoundStartTime(GetMillisecondClock(0) + 100.0, pending), 0);
    ASSERT_EQ(StartSoundPlayback(pending, 1, 1), 0);
    ASSERT_GT(Loudest(256), 0.1f);  // the first run did sound
    ASSERT_EQ(ShutdownPlatform(), 0);

    ASSERT_EQ(InitializePlatform(), 0);
    EXPECT_EQ(Loudest(kRate), 0.0f) << "a sound or a timed start of the first run still plays";
    for (SoundHandle old : {playing, pending}) {
        EXPECT_EQ(kit::sound_test::PlayingVoices(old), -1) << old;
        EXPECT_EQ(SetSoundStartTime(0.0, old), -1) << old;
        EXPECT_EQ(StartSoundPlayback(old, 1, 1), -1) << old;
    }
    const SoundHandle again = LoadLoud();
    ASSERT_NE(again, -1);
    EXPECT_NE(again, playing);  // a handle of the first run never names a sound of the second
    EXPECT_NE(again, pending);
    ASSERT_EQ(StartSoundPlayback(again, 1, 1), 0);
    EXPECT_GT(Loudest(256), 0.1f);
}

TEST_F(SecondStart, TextFilesAndSearchesOfTheFirstRunAreClosed) {
    const std::string path = dir_.Write("a.txt", "one\r\ntwo\r\n");
    ASSERT_EQ(InitializePlatform(), 0);
    const FileHandle text = OpenTextFile(path.c_str(), 0);
    ASSERT_GT(text, 0);
    FindData found{};
    const std::intptr_t search = _findfirst((dir_.Path() + "/*").c_str(), &found);
    ASSERT_NE(search, -1);
    ASSERT_EQ(ShutdownPlatform(), 0);

    ASSERT_EQ(InitializePlatform(), 0);
    char line[16] = "x";
    EXPECT_EQ(ReadTextLine(line, sizeof line, text), -1);
    EXPECT_EQ(CloseTextFile(text), -1);
    EXPECT_EQ(_findnext(search, &found), -1);
    EXPECT_EQ(_findclose(search), -1);
    const FileHandle reopened = OpenTextFile(path.c_str(), 0);
    EXPECT_GT(reopened, 0);
    EXPECT_NE(reopened, text);
    EXPECT_EQ(CloseTextFile(reopened), 0);
}

// A stand-in face is reported once per run, so the second run's log names it again.
TEST_F(SecondStart, MissingFaceIsReportedAgain) {
    const std::string missing = "Sorvik Face That Is Not Installed";
    for (int run = 1; run <= 2; ++run) {
        ASSERT_EQ(InitializePlatform(), 0);
        kit::ClearRecentLogLines();
        for (int size : {12, 16}) {
            const FontHandle font = CreateFontToHandle(missing.c_str(), size, 6, 2, 0, 0, 0, -1);
            ASSERT_NE(font, -1);
            EXPECT_EQ(ReleaseHandle(font, 0), 0);
        }
        EXPECT_EQ(LinesWith("Font " + missing + " is not installed"), 1) << "run " << run;
        ASSERT_EQ(ShutdownPlatform(), 0);
    }
}

TEST_F(SecondStart, WindowRunsAgainAfterAQuitAndKeepsItsSettings) {
    SetWindowTitle("First title");
    ASSERT_EQ(InitializePlatform(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ASSERT_NE(PumpWindowMessages(), 0);
    ASSERT_EQ(ShutdownPlatform(), 0);
    EXPECT_EQ(PumpWindowMessages(), -1);  // not up

    ASSERT_EQ(InitializePlatform(), 0);
    EXPECT_EQ(PumpWindowMessages(), 0);
    EXPECT_STREQ(SDL_GetWindowTitle(kit::GetVideo().window), "First title");
}

}  // namespace

namespace {

// The frame pacing of a run is its own: a second run names its refresh rate again, as the
// first did, instead of pacing on from where the first run left off.
TEST_F(SecondStart, PacingStartsAfresh) {
    if (kit::GetTestSwitches().frameMs > 0) GTEST_SKIP() << "a fixed test clock is not paced";
    SetPresentVSync(1);
    const std::string line = "frames are spaced to";
    const int before = LinesWith(line);
    ASSERT_EQ(InitializePlatform(), 0);
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(LinesWith(line), before + 1);
    ASSERT_EQ(ShutdownPlatform(), 0);

    ASSERT_EQ(InitializePlatform(), 0);
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(LinesWith(line), before + 2);
}

}  // namespace
