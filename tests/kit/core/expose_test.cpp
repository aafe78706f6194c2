// A window that is not active draws no frames: when another window has been dragged across it,
// the kit puts the last presented frame back as soon as the window is uncovered.
#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/kit_state.h"
#include "platform/kit.h"

namespace {

void PushWindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.windowID = SDL_GetWindowID(kit::GetVideo().window);
    SDL_PushEvent(&e);
}

// The colour the window itself shows at (x, y), as 0xRRGGBB.
Uint32 WindowPixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(kit::GetVideo().window);
    if (surface == nullptr) return 0xDEAD;
    SDL_LockSurface(surface);
    Uint32 raw = 0;
    SDL_memcpy(&raw, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    SDL_UnlockSurface(surface);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

void CoverWindow() {
    SDL_Surface* surface = SDL_GetWindowSurface(kit::GetVideo().window);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 255));
}

class ExposeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAllowSecondInstance(1);
        SetLogFileEnabled(0);
        SetRunWhileInactive(0);
        ConfigureDisplayMode(64, 32, 32, 60);
        ASSERT_EQ(InitializePlatform(), 0);
        kit::Video& v = kit::GetVideo();
        ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
        SDL_SetRenderDrawColor(v.renderer, 255, 0, 0, 255);
        SDL_RenderClear(v.renderer);
        ASSERT_EQ(PresentFrame(), 0);
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);  // the next frame has begun: only the shown one is red
    }
    void TearDown() override { ShutdownPlatform(); }
};

TEST_F(ExposeTest, UncoveredInactiveWindowShowsItsLastFrameAgain) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpWindowMessages();
    ASSERT_NO_FATAL_FAILURE(CoverWindow());
    ASSERT_EQ(WindowPixel(10, 10), 0x0000FFu);

    // Uncovered while the program waits in a drawing call for the window to be active again.
    std::thread later([] {
        SDL_Delay(50);
        PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
        SDL_Delay(300);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    ClearRenderTarget(nullptr);
    later.join();
    EXPECT_EQ(WindowPixel(10, 10), 0xFF0000u);
    EXPECT_EQ(WindowPixel(63, 31), 0xFF0000u);
}

TEST_F(ExposeTest, UncoveredActiveWindowIsRepaintedByTheMessagePump) {
    ASSERT_NO_FATAL_FAILURE(CoverWindow());
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_EQ(PumpWindowMessages(), 0);
    EXPECT_EQ(WindowPixel(10, 10), 0xFF0000u);
    // The drawing of the next frame goes on where it was.
    EXPECT_EQ(kit::GetVideo().target, BackBufferTarget);
}

}  // namespace
