// The contract of the calls that need a started kit (start-up, drawing, fonts, keyboard,
// screenshots) and of the program-path, working-folder and formatting calls, checked against
// the fake kit and the real kit alike, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/kit.h"
#include "tests/contract/world.h"

namespace {

// The display mode every started case configures; the drawing and screenshot cases use these
// sizes, so a rectangle from -10 to kWidth + 10 runs 10 pixels past each edge (-10..74 by
// -10..58).
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Each case starts the kit the way the program does, windowed and alone.
class StartedKit : public ::testing::Test {
protected:
    // world::Fresh comes first, so each case gets an empty folder and the working folder the tests
    // started in. Every setting is made before InitializePlatform and must return 0; only the
    // start itself is an ASSERT, because nothing after it can run without a kit.
    void SetUp() override {
        world::Fresh();
        EXPECT_EQ(SetAllowSecondInstance(1), 0);
        EXPECT_EQ(SetLogFileEnabled(0), 0);
        EXPECT_EQ(SetRunWhileInactive(1), 0);
        EXPECT_EQ(ChangeWindowMode(1), 0);
        EXPECT_EQ(SetWindowTitle("Contract"), 0);
        EXPECT_EQ(ConfigureDisplayMode(kWidth, kHeight, 32, 60), 0);
        EXPECT_EQ(SetPresentVSync(0), 0);
        EXPECT_EQ(SetColorKeyOnLoad(0), 0);
        EXPECT_EQ(SetWindowClassName("SorvikContract"), 0);
        ASSERT_EQ(InitializePlatform(), 0);
        started_ = true;
    }
    // gtest runs TearDown even when an ASSERT in SetUp failed, so started_ keeps ShutdownPlatform
    // from being called on a kit that never started.
    void TearDown() override {
        if (started_) {
            EXPECT_EQ(ShutdownPlatform(), 0);
        }
    }

private:
    // Set only once InitializePlatform has returned 0.
    bool started_ = false;
};

// Settings made while the kit is up, between message pumps, must still be taken and return 0.
TEST_F(StartedKit, RunsUntilTheWindowIsClosedAndTakesSettingsWhileUp) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PumpWindowMessages(), 0);
    EXPECT_EQ(SetWindowTitle("Another"), 0);
    EXPECT_EQ(SetPresentVSync(0), 0);
    EXPECT_EQ(ChangeWindowMode(1), 0);
    EXPECT_EQ(PumpWindowMessages(), 0);
}

// A display mode needs a size and one of the colour depths a display has.
TEST(KitCalls, DisplayModeNeedsASizeAndAColourDepth) {
    // No fixture here, so Fresh is called by hand and the kit is never started. Only the depths 8,
    // 16, 24 and 32 are taken, and a zero width or a negative height is refused. The last call
    // shows that a refusal leaves a later valid mode accepted.
    world::Fresh();
    for (int bits : {8, 16, 24, 32}) EXPECT_EQ(ConfigureDisplayMode(640, 480, bits, 60), 0) << bits;
    EXPECT_EQ(ConfigureDisplayMode(0, 480, 32, 60), -1);
    EXPECT_EQ(ConfigureDisplayMode(640, -1, 32, 60), -1);
    EXPECT_EQ(ConfigureDisplayMode(640, 480, 15, 60), -1);
    EXPECT_EQ(ConfigureDisplayMode(640, 480, 32, 60), 0);
}

// ---- Drawing -------------------------------------------------------------------------------

TEST_F(StartedKit, OnlyTheTwoRenderTargetsAreTaken) {
    // Raw numbers are refused; only the named BackBufferTarget and VisibleBufferTarget constants
    // select a target.
    for (int target : {0, 1, -1, -3, 5}) EXPECT_EQ(SelectRenderTarget(target), -1) << target;
    EXPECT_EQ(SelectRenderTarget(BackBufferTarget), 0);
    EXPECT_EQ(ClearRenderTarget(nullptr), 0);
}

TEST_F(StartedKit, DrawingCallsSucceedOnBothTargets) {
    // The back buffer comes last again, which checks that switching back after the visible buffer
    // works.
    for (int target : {BackBufferTarget, VisibleBufferTarget, BackBufferTarget}) {
        ASSERT_EQ(SelectRenderTarget(target), 0) << target;
        EXPECT_EQ(ClearRenderTarget(nullptr), 0);
        const KitRect area{2, 3, 20, 30};
        EXPECT_EQ(ClearRenderTarget(&area), 0);
        EXPECT_EQ(SetTextureFiltering(1), 0);
        EXPECT_EQ(SetTextureFiltering(0), 0);
        EXPECT_EQ(DrawRectangle(1, 2, 30, 20, 0xFF8000, 1), 0);
        EXPECT_EQ(DrawRectangle(30, 20, 1, 2, 0x0080FF, 0), 0);  // corners either way round
        EXPECT_EQ(DrawRectangle(-10, -10, kWidth + 10, kHeight + 10, 0x123456, 1), 0);
        EXPECT_EQ(PresentFrame(), 0);
    }
}

// One SetBlendState call, given as mode and param, with the result it must return.
struct BlendCase {
    int mode;
    int param;
    int result;
};

// Normal and alpha blending with any opacity (held to 0..255) are taken; any other mode is refused.
TEST_F(StartedKit, BlendStateTakesTheTwoModesOnly) {
    // Opacities of 300 and -5 are still taken in mode 1, while modes 2, -1 and 3 are refused.
    // Drawing after each call must succeed, so a refused mode leaves drawing usable.
    const BlendCase cases[] = {{0, 0, 0},  {1, 0, 0},  {1, 128, 0}, {1, 255, 0}, {1, 300, 0},
                               {1, -5, 0}, {2, 0, -1}, {-1, 0, -1}, {3, 255, -1}};
    for (const BlendCase& c : cases) {
        EXPECT_EQ(SetBlendState(c.mode, c.param), c.result) << c.mode << "," << c.param;
        EXPECT_EQ(DrawRectangle(0, 0, 8, 8, 0xFFFFFF, 1), 0);
    }
    EXPECT_EQ(SetBlendState(0, 0), 0);
}

TEST_F(StartedKit, PicturesDrawWhileTheirHandleLives) {
    const ImageHandle picture = LoadImageFile(world::PutStillPicture("a.png").c_str(), 0);
    ASSERT_NE(picture, -1);
    ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
    for (int useAlpha : {0, 1}) {
        EXPECT_EQ(DrawImageStretched(0, 0, 40, 30, picture, useAlpha), 0);
        EXPECT_EQ(DrawImageStretched(40, 30, 0, 0, picture, useAlpha), 0);  // mirrored
        EXPECT_EQ(DrawImageStretched(5, 5, 5, 9, picture, useAlpha), 0);    // no area
        EXPECT_EQ(DrawImageQuad(0, 0, 30, 2, 28, 40, 2, 30, picture, useAlpha), 0);
        EXPECT_EQ(DrawImageQuad(5, 5, 5, 5, 5, 5, 5, 5, picture, useAlpha), 0);  // a point
    }
    EXPECT_EQ(PresentFrame(), 0);
    EXPECT_EQ(ReleaseHandle(picture, 0), 0);
    // After the release, the picture's own handle is refused, like -1, 0 and 4711.
    for (int bad : {picture, -1, 0, 4711}) {
        EXPECT_EQ(DrawImageStretched(0, 0, 40, 30, bad, 1), -1) << bad;
        EXPECT_EQ(DrawImageQuad(0, 0, 30, 2, 28, 40, 2, 30, bad, 1), -1) << bad;
    }
}

// ---- Fonts ---------------------------------------------------------------------------------

class StartedKitWithFont : public StartedKit {
protected:
    void SetUp() override {
        StartedKit::SetUp();
        // ASSERT stops the case if no font could be made, so every font case draws with a live
        // handle.
        font_ = CreateFontToHandle(nullptr, 16, 6, 2, 0, 0, 0, -1);
        ASSERT_NE(font_, -1);
    }
    FontHandle font_ = -1;
};

TEST_F(StartedKitWithFont, DrawsTextButNoMissingText) {
    EXPECT_EQ(DrawTextWithFont(2, 2, "abc", 0xFFFFFF, font_, 0, 0), 0);
    EXPECT_EQ(DrawTextWithFont(2, 2, "", 0xFFFFFF, font_, 0, 0), 0);
    // Non-ASCII UTF-8 bytes must draw like plain text, and an empty string is not an error; only a
    // null pointer is refused.
    EXPECT_EQ(DrawTextWithFont(2, 2, "Caf\xC3\xA9 \xE6\x9B\xB2", 0xFFFFFF, font_, 0, 0), 0);
    EXPECT_EQ(DrawTextWithFont(2, 2, nullptr, 0xFFFFFF, font_, 0, 0), -1);
    EXPECT_EQ(ReleaseHandle(font_, 0), 0);
    for (int bad : {font_, -1, 0, 4711}) EXPECT_EQ(DrawTextWithFont(2, 2, "abc", 0xFFFFFF, bad, 0, 0), -1) << bad;
}

// Widths count characters, not bytes; a negative count measures the whole text.
TEST_F(StartedKitWithFont, MeasuresCharactersAndTheWholeTextForANegativeCount) {
    // The width of all three characters is the reference. A count of -1, or one past the end such
    // as 99, measures the same whole text, and a count of 0 gives 0.
    const int whole = MeasureTextWidth("abc", 3, font_, 0);
    EXPECT_GT(whole, 0);
    EXPECT_EQ(MeasureTextWidth("abc", -1, font_, 0), whole);
    EXPECT_EQ(MeasureTextWidth("abc", 99, font_, 0), whole);
    EXPECT_EQ(MeasureTextWidth("abc", 0, font_, 0), 0);
    EXPECT_EQ(MeasureTextWidth("", -1, font_, 0), 0);
    EXPECT_EQ(MeasureTextWidth("aaa", 2, font_, 0), MeasureTextWidth("aa", -1, font_, 0));
    EXPECT_LT(MeasureTextWidth("aaa", 2, font_, 0), whole);
    const char* accented = "\xC3\xA9\xC3\xA9\xC3\xA9";  // three é, six bytes
    // Three two-byte characters: a count of 2 must equal the width of two whole characters (four
    // bytes). If the count were in bytes it would cover only one character, and the next check, 2
    // wider than 1, would fail too.
    EXPECT_EQ(MeasureTextWidth(accented, 2, font_, 0), MeasureTextWidth("\xC3\xA9\xC3\xA9", -1, font_, 0));
    EXPECT_GT(MeasureTextWidth(accented, 2, font_, 0), MeasureTextWidth(accented, 1, font_, 0));
    EXPECT_EQ(MeasureTextWidth(nullptr, -1, font_, 0), -1);
    EXPECT_EQ(MeasureTextWidth("abc", -1, 4711, 0), -1);
}

// ---- Timed sound starts -------------------------------------------------------------------------

class StartedKitWithSound : public StartedKit {
protected:
    void SetUp() override {
        StartedKit::SetUp();
        // The WAV from world::PutSound; ASSERT stops the case if it cannot be loaded.
        sound_ = LoadSoundFile(world::PutSound("clap.wav").c_str(), 3, -1);
        ASSERT_NE(sound_, -1);
    }
    SoundHandle sound_ = -1;
};

// One timed start: the time given and the result SetSoundStartTime must return for it.
struct DueCase {
    const char* name;
    double fromNow;  // milliseconds after the clock's reading
    bool fromZero;   // fromNow is the whole time, not added to the clock
    int result;
};

// Any time on the clock is taken: one that has passed plays at once, one far off waits; only a
// time that is no finite number is refused. Each taken time is followed by the start it times.
TEST_F(StartedKitWithSound, TimedStartTakesAnyTimeButNoNumber) {
    // The clock is read once, and each relative time is added to this reading. The 2147483648.0
    // case lies 2^31 + 20 ms past now. Only NaN and the two infinities are refused.
    const double now = GetMillisecondClock(0);
    const DueCase cases[] = {{"now", 0.0, false, 0},
                             {"soon", 500.0, false, 0},
                             {"passed", -500.0, false, 0},
                             {"a turn of the clock on", 2147483648.0 + 20.0, false, 0},
                             {"just below zero", -1.0, true, 0},
                             {"far below zero", -1e12, true, 0},
                             {"no number", std::nan(""), true, -1},
                             {"no end", std::numeric_limits<double>::infinity(), true, -1},
                             {"no beginning", -std::numeric_limits<double>::infinity(), true, -1}};
    for (const DueCase& c : cases) {
        // With now at 1000, "soon" asks for 1500 and "passed" for 500, while "far below zero" asks
        // for -1e12 whatever now is.
        const double ms = c.fromZero ? c.fromNow : now + c.fromNow;
        EXPECT_EQ(SetSoundStartTime(ms, sound_), c.result) << c.name;
        // StartSoundPlayback must return 0 even after a refused time.
        EXPECT_EQ(StartSoundPlayback(sound_, 1, 1), 0) << c.name;
    }
    // Drops the starts still waiting, such as the one 2^31 ms away, before the sound is stopped.
    EXPECT_EQ(CancelPendingSoundStarts(), 0);
    EXPECT_EQ(StopSoundPlayback(sound_), 0);
}

TEST_F(StartedKitWithSound, CancelledStartLeavesTheSoundUsable) {
    const double now = GetMillisecondClock(0);
    // A minute ahead, so the start is surely still pending when it is cancelled.
    EXPECT_EQ(SetSoundStartTime(now + 60000.0, sound_), 0);
    EXPECT_EQ(StartSoundPlayback(sound_, 1, 1), 0);
    EXPECT_EQ(CancelPendingSoundStarts(), 0);
    EXPECT_EQ(CancelPendingSoundStarts(), 0);  // nothing left to drop
    // After the cancel, the same sound takes a new time and starts.
    EXPECT_EQ(SetSoundStartTime(now, sound_), 0);
    EXPECT_EQ(StartSoundPlayback(sound_, 1, 0), 0);
    EXPECT_EQ(StopSoundPlayback(sound_), 0);
    EXPECT_EQ(ReleaseHandle(sound_, 0), 0);
    // Once released, the handle is refused by both calls, while cancelling with no sound left
    // still returns 0.
    EXPECT_EQ(SetSoundStartTime(now, sound_), -1);
    EXPECT_EQ(StartSoundPlayback(sound_, 1, 1), -1);
    EXPECT_EQ(CancelPendingSoundStarts(), 0);
}

TEST_F(StartedKitWithSound, TimedStartRefusesWhatIsNoSound) {
    EXPECT_EQ(ReleaseHandle(sound_, 0), 0);
    // The released handle and three other values are each refused before any start is queued.
    for (int bad : {sound_, -1, 0, 4711}) EXPECT_EQ(SetSoundStartTime(0.0, bad), -1) << bad;
}

// A live picture or font is no sound: the sound calls refuse its handle and leave it alive.
TEST_F(StartedKitWithSound, SoundCallsRefuseAPictureOrAFont) {
    const ImageHandle picture = LoadImageFile(world::PutStillPicture("a.png").c_str(), 0);
    const FontHandle font = CreateFontToHandle(nullptr, 16, 6, 2, 0, 0, 0, -1);
    ASSERT_NE(picture, -1);
    ASSERT_NE(font, -1);
    // Each of the four sound calls refuses both handles. The draw and the two releases that follow
    // return 0, showing the refusals freed neither handle.
    for (int other : {picture, font}) {
        EXPECT_EQ(SetSoundStartTime(0.0, other), -1) << other;
        EXPECT_EQ(StartSoundPlayback(other, 1, 1), -1) << other;
        EXPECT_EQ(SetSoundSamplePosition(0, other), -1) << other;
        EXPECT_EQ(StopSoundPlayback(other), -1) << other;
    }
    EXPECT_EQ(DrawImageStretched(0, 0, 8, 8, picture, 0), 0);
    EXPECT_EQ(ReleaseHandle(picture, 0), 0);
    EXPECT_EQ(ReleaseHandle(font, 0), 0);
}

// ---- Keyboard and screenshots ---------------------------------------------------------------

TEST_F(StartedKit, KeyboardReadsNoKeyHeldWhenNoneIs) {
    char keys[256];
    // Filled with 7 first, so a call that left the bytes untouched would fail the check for zeros.
    std::memset(keys, 7, sizeof keys);
    ASSERT_EQ(ReadKeyboardState(keys), 0);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(keys[code], 0) << code;
    EXPECT_EQ(ReadKeyboardState(nullptr), -1);
}

// A red square is drawn and presented, then the visible buffer is selected and the whole 64 by 48
// screen is saved. world::Saved only checks for a non-empty file.
TEST_F(StartedKit, ScreenshotOfTheScreenIsSaved) {
    ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
    EXPECT_EQ(DrawRectangle(0, 0, 20, 20, 0xFF0000, 1), 0);
    EXPECT_EQ(PresentFrame(), 0);
    ASSERT_EQ(SelectRenderTarget(VisibleBufferTarget), 0);
    const std::string path = world::Root() + "/shot_001.jpg";
    EXPECT_EQ(SaveScreenRegion(0, 0, kWidth, kHeight, path.c_str(), 1, 80, 0, 0), 0);
    EXPECT_TRUE(world::Saved(path));
    EXPECT_EQ(SaveScreenRegion(0, 0, kWidth, kHeight, nullptr, 1, 80, 0, 0), -1);
}

// ---- Program path, working folder, bounded formatting -------------------------------------------

TEST(KitCalls, ProgramPathIsGivenWholeOrCutWithItsEnd) {
    world::Fresh();
    const std::string path = world::ProgramPath();
    // The path must be longer than 4 characters, so the cut at a size of 4 really shortens it.
    ASSERT_GT(path.size(), 4u);
    char buffer[4096];
    // Filled with 'x' so the checks can see which bytes the call wrote.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), path.size());
    EXPECT_EQ(std::string(buffer), path);
    std::memset(buffer, 'x', sizeof buffer);
    // A size of 4 holds 3 characters and the terminator, and the call returns 3. buffer[4] still
    // holding 'x' shows nothing was written past the given size.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 4), 3u);
    EXPECT_EQ(std::string(buffer), path.substr(0, 3));
    EXPECT_EQ(buffer[4], 'x');
    EXPECT_EQ(GetModuleFileNameA(nullptr, nullptr, 4), 0u);
}

TEST(KitCalls, WorkingFolderChangesToAFolder) {
    world::Fresh();
    const std::string folder = world::PutFolder("run");
    // SetCurrentDirectoryA returns nonzero on success; a null path returns 0 and leaves the folder
    // as it was.
    EXPECT_NE(SetCurrentDirectoryA(folder.c_str()), 0);
    EXPECT_TRUE(world::IsWorkingFolder(folder));
    EXPECT_EQ(SetCurrentDirectoryA(nullptr), 0);
    EXPECT_TRUE(world::IsWorkingFolder(folder));
    // Moves back to the starting folder before the temporary folder holding "run" is replaced, so
    // later cases do not run inside a removed folder.
    world::Fresh();
}

TEST(KitCalls, FormattingCutsWhatDoesNotFit) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // "song_007" is 8 characters. With a size of 4, the call writes "son" and a terminator, leaves
    // buffer[4] untouched, and still returns the full length, 8.
    EXPECT_EQ(sprintf_s(buffer, 4, "%s_%03d", "song", 7), 8);
    EXPECT_STREQ(buffer, "son");
    EXPECT_EQ(buffer[4], 'x');
    EXPECT_EQ(sprintf_s(buffer, sizeof buffer, "%d", 42), 2);
    EXPECT_STREQ(buffer, "42");
    EXPECT_EQ(sprintf_s(nullptr, 4, "%d", 1), -1);
    // A null buffer or a size of 0 is refused with -1.
    EXPECT_EQ(sprintf_s(buffer, 0, "%d", 1), -1);
}

}  // namespace
