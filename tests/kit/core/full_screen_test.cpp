// Full screen on a real X display (Xvfb): the configured mode where the display offers it,
// otherwise the desktop with the whole frame scaled to fit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/kit_state.h"
#include "platform/core/log_lines.h"
#include "platform/kit.h"
#include "tests/kit/core/scoped_env.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/core/xvfb_display.h"

namespace {

bool LogSays(const std::string& text) {
    for (const std::string& line : kit::RecentLogLines()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The frame: red, with an 8x8 green square at its top-left corner and a blue one at its
// bottom-right corner.
void PresentMarkedFrame(int w, int h) {
    kit::Video& v = kit::GetVideo();
    SelectRenderTarget(BackBufferTarget);
    SDL_SetRenderDrawColor(v.renderer, 255, 0, 0, 255);
    SDL_RenderClear(v.renderer);
    SDL_Rect topLeft{0, 0, 8, 8};
    SDL_Rect bottomRight{w - 8, h - 8, 8, 8};
    SDL_SetRenderDrawColor(v.renderer, 0, 255, 0, 255);
    SDL_RenderFillRect(v.renderer, &topLeft);
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 255, 255);
    SDL_RenderFillRect(v.renderer, &bottomRight);
    ASSERT_EQ(PresentFrame(), 0);
}

// A pixel of what the window shows, 0xRRGGBB: the software renderer copies each frame to the
// window's own surface.
Uint32 ShownPixel(int x, int y) {
    SDL_Surface* window = SDL_GetWindowSurface(kit::GetVideo().window);
    if (window == nullptr || x < 0 || y < 0 || x >= window->w || y >= window->h) {
        ADD_FAILURE() << "no window pixel at " << x << "," << y;
        return 0xFFFFFFFFu;
    }
    Uint32 pixel = 0;
    SDL_Rect one{x, y, 1, 1};
    SDL_Surface* read = SDL_CreateRGBSurfaceWithFormatFrom(&pixel, 1, 1, 32, 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_BlitSurface(window, &one, read, nullptr);
    SDL_FreeSurface(read);
    return pixel & 0xFFFFFF;
}

class FullScreen : public ::testing::Test {
protected:
    void SetUp() override {
        SetAllowSecondInstance(1);
        SetLogFileEnabled(0);
        SetPresentVSync(0);
        ChangeWindowMode(0);
        kit::ClearRecentLogLines();
    }
    void TearDown() override {
        ShutdownPlatform();  // before the display goes
        ChangeWindowMode(1);
        SetPresentVSync(1);
        env_.reset();
        display_.reset();
    }
    // False with the reason when no virtual display can be started here.
    bool StartDisplay(int w, int h, std::string* why) {
        display_ = std::make_unique<XvfbDisplay>(w, h);
        if (!display_->Up()) {
            *why = display_->WhyNot();
            return false;
        }
        env_ = std::make_unique<ScopedEnv>();
        env_->Set("DISPLAY", display_->Name());
        env_->Set("SDL_VIDEODRIVER", "x11");
        return true;
    }

private:
    std::unique_ptr<XvfbDisplay> display_;
    std::unique_ptr<ScopedEnv> env_;
};

// A display whose only mode is the configured size: the window takes that mode.
TEST_F(FullScreen, TakesTheDisplayModeWhereTheDisplayOffersIt) {
    std::string why;
    if (!StartDisplay(960, 720, &why)) END_TEST_WITHOUT_XVFB(why);
    ConfigureDisplayMode(960, 720, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    kit::Video& v = kit::GetVideo();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_EQ(SDL_GetWindowFlags(v.window) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32{SDL_WINDOW_FULLSCREEN});
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(v.window, &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 720);
    EXPECT_TRUE(LogSays("Full screen in display mode 960x720"));
    PresentMarkedFrame(960, 720);
    EXPECT_EQ(ShownPixel(2, 2), 0x00FF00u);
    EXPECT_EQ(ShownPixel(957, 717), 0x0000FFu);
    EXPECT_EQ(ShownPixel(480, 360), 0xFF0000u);
}

struct ScaledCase {
    const char* name;
    int frameW, frameH;      // the configured size
    int desktopW, desktopH;  // the display's only mode
};

class FullScreenScaled : public FullScreen, public ::testing::WithParamInterface<ScaledCase> {};

// A display that cannot take the configured size: the desktop is covered and the whole frame
// is shown, scaled to fit with its aspect kept; screenshots keep the configured size.
TEST_P(FullScreenScaled, ShowsTheWholeFrameScaledToFit) {
    const ScaledCase& c = GetParam();
    std::string why;
    if (!StartDisplay(c.desktopW, c.desktopH, &why)) END_TEST_WITHOUT_XVFB(why);
    ConfigureDisplayMode(c.frameW, c.frameH, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    kit::Video& v = kit::GetVideo();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(v.window, &w, &h);
    EXPECT_EQ(w, c.desktopW);
    EXPECT_EQ(h, c.desktopH);
    EXPECT_TRUE(
        LogSays("Display mode " + std::to_string(c.frameW) + "x" + std::to_string(c.frameH) + " not available"));
    EXPECT_TRUE(LogSays("the frame scaled to fit"));

    PresentMarkedFrame(c.frameW, c.frameH);
    const double scale = std::min(double(c.desktopW) / c.frameW, double(c.desktopH) / c.frameH);
    const int shownW = int(c.frameW * scale);
    const int shownH = int(c.frameH * scale);
    const int left = (c.desktopW - shownW) / 2;
    const int top = (c.desktopH - shownH) / 2;
    EXPECT_EQ(ShownPixel(left + 3, top + 3), 0x00FF00u) << "the frame's top-left corner is on the screen";
    EXPECT_EQ(ShownPixel(left + shownW - 4, top + shownH - 4), 0x0000FFu) << "so is its bottom-right corner";
    EXPECT_EQ(ShownPixel(c.desktopW / 2, c.desktopH / 2), 0xFF0000u);
    if (left > 4) {
        EXPECT_EQ(ShownPixel(left - 4, c.desktopH / 2), 0x000000u) << "black bar at the side";
        EXPECT_EQ(ShownPixel(c.desktopW - left + 3, c.desktopH / 2), 0x000000u);
    }
    if (top > 4) {
        EXPECT_EQ(ShownPixel(c.desktopW / 2, top - 4), 0x000000u) << "black bar above";
        EXPECT_EQ(ShownPixel(c.desktopW / 2, c.desktopH - top + 3), 0x000000u);
    }

    TempDir dir;
    const std::string shot = dir.File("shot.jpg");
    ASSERT_EQ(SaveScreenRegion(0, 0, c.frameW, c.frameH, shot.c_str(), 1, 80, 0, 0), 0);
    ImageHandle saved = LoadImageFile(shot.c_str(), 0);
    int sw = 0;
    int sh = 0;
    ASSERT_EQ(QueryImageSize(saved, &sw, &sh), 0);
    EXPECT_EQ(sw, c.frameW);
    EXPECT_EQ(sh, c.frameH);
}

// The hardware renderer (OpenGL; Mesa's software rasteriser under Xvfb) scales the frame to
// the desktop through the renderer's logical size: the window's whole frame lands in the same
// letterboxed rectangle as with the software renderer. (What Xvfb then shows of a full-screen
// OpenGL window is offset by where the window stood before it went full screen, so the
// rectangle is read from the renderer, not from the screen.)
TEST_P(FullScreenScaled, HardwareRendererScalesTheWholeFrameToFit) {
    const ScaledCase& c = GetParam();
    std::string why;
    if (!StartDisplay(c.desktopW, c.desktopH, &why)) END_TEST_WITHOUT_XVFB(why);
    ScopedEnv renderer;
    renderer.Set("SDL_RENDER_DRIVER", "opengl");
    ConfigureDisplayMode(c.frameW, c.frameH, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    ASSERT_TRUE(LogSays("Renderer: opengl")) << "not the hardware renderer";
    ASSERT_FALSE(kit::GetVideo().software);
    PresentMarkedFrame(c.frameW, c.frameH);

    SDL_Renderer* r = kit::GetVideo().renderer;
    SDL_SetRenderTarget(r, nullptr);  // the window, where the frame is shown
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    EXPECT_EQ(outW, c.desktopW);
    EXPECT_EQ(outH, c.desktopH);
    SDL_Rect viewport{};
    float scaleX = 0;
    float scaleY = 0;
    SDL_RenderGetViewport(r, &viewport);
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    kit::BindCurrentTarget();
    const double scale = std::min(double(c.desktopW) / c.frameW, double(c.desktopH) / c.frameH);
    const double shownW = c.frameW * scale;
    const double shownH = c.frameH * scale;
    EXPECT_NEAR(scaleX, scale, 1e-3);
    EXPECT_NEAR(scaleY, scale, 1e-3);
    EXPECT_NEAR(viewport.x * scaleX, (c.desktopW - shownW) / 2, 1.5) << "the frame's left edge";
    EXPECT_NEAR(viewport.y * scaleY, (c.desktopH - shownH) / 2, 1.5) << "the frame's top edge";
    EXPECT_NEAR(viewport.w * scaleX, shownW, 1.5) << "the frame's width";
    EXPECT_NEAR(viewport.h * scaleY, shownH, 1.5) << "the frame's height";
}

INSTANTIATE_TEST_SUITE_P(Displays, FullScreenScaled,
                         ::testing::Values(ScaledCase{"Narrower", 960, 720, 1920, 1080},
                                           ScaledCase{"SameAspect", 1280, 720, 1920, 1080},
                                           ScaledCase{"Wider", 1280, 480, 800, 600},
                                           ScaledCase{"Larger", 1920, 1080, 1280, 1024}),
                         [](const ::testing::TestParamInfo<ScaledCase>& info) { return std::string(info.param.name); });

}  // namespace
