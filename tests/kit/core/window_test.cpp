/*
 * Drives the platform layer's SDL window: start-up with the configured size and title, the message
 * pump ending on quit, the back and visible buffers, clearing, waiting while the window has lost
 * focus, the clock during that wait, failing without a display, and calls made before start-up.
 * Each fixture test sets its options, then calls InitializePlatform, and TearDown shuts the
 * platform down so the next test starts afresh. Focus changes are faked by pushing SDL window
 * events; some are pushed from a second thread while the main thread is held inside a kit call.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/kit_state.h"
#include "platform/core/log_lines.h"
#include "platform/kit.h"
#include "platform/render/direct_blit.h"
#include "tests/kit/core/scoped_env.h"

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAllowSecondInstance(1);
        SetLogFileEnabled(0);
    }
    // Runs even when start-up failed; ShutdownPlatform then returns -1, as it does before
    // start-up.
    void TearDown() override { ShutdownPlatform(); }
};

TEST_F(WindowTest, StartsWithTheConfiguredSizeAndTitle) {
    // Window mode, title and display mode are set before InitializePlatform, because the test
    // reads them straight after start-up.
    ChangeWindowMode(1);
    SetWindowTitle("Test Title");
    ConfigureDisplayMode(480, 360, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(kit::GetVideo().window, &w, &h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 360);
    EXPECT_STREQ(SDL_GetWindowTitle(kit::GetVideo().window), "Test Title");
    // The pump gives 0 as long as the window stays up.
    EXPECT_EQ(PumpWindowMessages(), 0);
}

TEST_F(WindowTest, ClosingTheWindowEndsThePump) {
    ConfigureDisplayMode(320, 180, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    EXPECT_EQ(PumpWindowMessages(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // After a quit the pump gives nonzero on every later call as well, not only on the call that
    // saw the event.
    EXPECT_NE(PumpWindowMessages(), 0);
    EXPECT_NE(PumpWindowMessages(), 0);
}

TEST_F(WindowTest, PresentKeepsTheFrameAsTheVisibleBuffer) {
    ConfigureDisplayMode(64, 32, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    kit::Video& v = kit::GetVideo();
    // Red is drawn into the back buffer and presented; the clear that follows acts on the back
    // buffer, which is still the selected target.
    ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
    SDL_SetRenderDrawColor(v.renderer, 255, 0, 0, 255);
    SDL_RenderClear(v.renderer);
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);  // the back buffer goes black, the visible one stays red

    Uint32 pixel = 0;
    SDL_Rect one{10, 10, 1, 1};
    ASSERT_EQ(SelectRenderTarget(VisibleBufferTarget), 0);
    SDL_RenderReadPixels(v.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    // Read as ARGB8888, 0xFFFF0000 is opaque red and 0xFF000000 opaque black.
    EXPECT_EQ(pixel, 0xFFFF0000u);
    ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
    SDL_RenderReadPixels(v.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    EXPECT_EQ(pixel, 0xFF000000u);
    // 7 names neither target, so selecting it fails with -1.
    EXPECT_EQ(SelectRenderTarget(7), -1);
}

TEST_F(WindowTest, ClearingARectangleLeavesTheRest) {
    ConfigureDisplayMode(64, 32, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    kit::Video& v = kit::GetVideo();
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 255, 255);
    SDL_RenderClear(v.renderer);
    // The 10 x 10 clear covers (5, 5) but not (20, 20), which must keep the blue clear colour.
    KitRect r{0, 0, 10, 10};
    ClearRenderTarget(&r);
    Uint32 inside = 0;
    Uint32 outside = 0;
    SDL_Rect a{5, 5, 1, 1};
    SDL_Rect b{20, 20, 1, 1};
    kit::FlushDirectDraws();  // the clear is queued on the software renderer's canvas
    SDL_RenderReadPixels(v.renderer, &a, SDL_PIXELFORMAT_ARGB8888, &inside, 4);
    SDL_RenderReadPixels(v.renderer, &b, SDL_PIXELFORMAT_ARGB8888, &outside, 4);
    EXPECT_EQ(inside, 0xFF000000u);
    EXPECT_EQ(outside, 0xFF0000FFu);
}

TEST_F(WindowTest, AnInvalidSizeStillOpensAWindow) {
    // Zero width, negative height and a depth of 7 are all invalid, yet start-up must still
    // succeed with a window of positive size.
    ConfigureDisplayMode(0, -5, 7, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(kit::GetVideo().window, &w, &h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

// The event carries the kit window's ID, so the pump applies it to that window.
void PushWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.windowID = SDL_GetWindowID(kit::GetVideo().window);
    SDL_PushEvent(&e);
}

// A small window that has just lost the focus, running in the background or not.
void StartAndLoseFocus(int runWhileInactive) {
    // An ASSERT here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test too. The lost focus is seen at the next pump.
    SetRunWhileInactive(runWhileInactive);
    ConfigureDisplayMode(64, 32, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
}

TEST_F(WindowTest, InactiveWindowHoldsCallsUntilActiveAgain) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoseFocus(0));
    PumpWindowMessages();  // the frame's pump sees the focus go
    std::atomic<bool> regained{false};
    // regained is set before focus is restored, so if the read returned earlier it would still see
    // false.
    std::thread later([&] {
        SDL_Delay(150);
        regained = true;
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    char keys[256];
    ReadKeyboardState(keys);
    EXPECT_TRUE(regained.load());  // the read could only return once focus came back
    later.join();
}

// The time spent waiting for the window is left out of the clock, so a chart does not run
// ahead of its paused music; before and after the wait the clock runs on as usual.
TEST_F(WindowTest, ClockStandsStillWhileWaitingForTheWindow) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoseFocus(0));
    PumpWindowMessages();
    std::atomic<int> clockDuringWait{-1};
    const auto start = std::chrono::steady_clock::now();
    const int before = GetMillisecondClock(0);
    // The thread reads the clock 200 ms into the wait and restores focus 200 ms later, so the wait
    // lasts about 400 ms.
    std::thread later([&] {
        SDL_Delay(200);
        clockDuringWait = GetMillisecondClock(0);
        SDL_Delay(200);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    char keys[256];
    const auto waitStart = std::chrono::steady_clock::now();
    ReadKeyboardState(keys);
    const auto waitEnd = std::chrono::steady_clock::now();
    const int after = GetMillisecondClock(0);
    const auto end = std::chrono::steady_clock::now();
    later.join();
    const auto waited = waitEnd - waitStart;
    // 350 rather than 400 leaves room for coarse timers.
    ASSERT_GE(waited, std::chrono::milliseconds(350));
    // A slow machine may spend a while outside the wait; only that time may reach the clock.
    const auto outside = std::chrono::duration_cast<std::chrono::milliseconds>((end - start) - waited).count() + 1;
    EXPECT_LE(clockDuringWait.load() - before, outside + 20);
    EXPECT_LE(after - before, outside + 20) << "the clock ran on while the window was inactive";
    SDL_Delay(30);
    // A 30 ms sleep after the wait must move the clock by at least 25 ms.
    EXPECT_GE(GetMillisecondClock(0) - after, 25) << "the clock runs again once the window is back";
}

TEST_F(WindowTest, RunningInTheBackgroundDoesNotWait) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoseFocus(1));
    PumpWindowMessages();
    char keys[256];
    EXPECT_EQ(ReadKeyboardState(keys), 0);
    EXPECT_EQ(PresentFrame(), 0);
    SetRunWhileInactive(0);
}

// Without a display SDL falls back to a driver that shows nothing: start-up must fail and say
// why, unless that driver was asked for.
TEST_F(WindowTest, NoDisplayFailsStartUpUnlessAHeadlessDriverWasAskedFor) {
    ScopedEnv env;
    env.Clear("DISPLAY");
    env.Clear("WAYLAND_DISPLAY");
    env.Clear("SDL_VIDEODRIVER");
    kit::ClearRecentLogLines();
    EXPECT_EQ(InitializePlatform(), -1);
    bool said = false;
    // Some log line must start with "No display"; a match elsewhere in a line does not count.
    for (const std::string& line : kit::RecentLogLines()) said = said || line.find("No display") == 0;
    EXPECT_TRUE(said);
    // After a failed start-up the pump answers -1, as it does before any start-up.
    EXPECT_EQ(PumpWindowMessages(), -1) << "nothing stays up";

    // Asking for the offscreen driver by name lets start-up succeed without a display; TearDown
    // shuts it down.
    env.Set("SDL_VIDEODRIVER", "offscreen");
    EXPECT_EQ(InitializePlatform(), 0);
}

TEST(Clock, RunsForwardWithin31Bits) {
    // There is no fixture here: the clock works without start-up and is never negative. 15 ms out
    // of a 20 ms sleep allows for timer granularity.
    int a = GetMillisecondClock(0);
    SDL_Delay(20);
    int b = GetMillisecondClock(0);
    EXPECT_GE(a, 0);
    EXPECT_GE(b - a, 15);
}

TEST(KitWithoutWindow, CallsFailQuietlyBeforeStartUp) {
    char keys[256];
    // keys[5] is set beforehand to show that a failing read still zeroes the buffer.
    keys[5] = 1;
    EXPECT_EQ(ReadKeyboardState(keys), -1);
    EXPECT_EQ(keys[5], 0);
    EXPECT_EQ(PresentFrame(), -1);
    EXPECT_EQ(ClearRenderTarget(nullptr), -1);
    EXPECT_EQ(PumpWindowMessages(), -1);
    EXPECT_EQ(ShutdownPlatform(), -1);
}

}  // namespace
