/*
 * Runs InitializeApplication and WinMain against the fake kit and checks the recorded platform
 * calls: their arguments, their order and their counts. The geometry and window-size tables feed
 * config texts, and for the latter a display size, then compare window size, scales and draw
 * calls. Find locates calls by text prefix, so order can be checked by comparing indexes. The
 * frame loop tests close the fake window after a set number of message pumps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "tests/unit/app/unit_reset.h"

namespace {

using Texts = std::vector<std::string>;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }

    // Index of the first call whose text starts with `prefix`, after `from`; -1 when none.
    static int Find(const std::string& prefix, int from = -1) {
        const auto& calls = fake::Calls();
        // from is exclusive, so Find(x, i) searches only after call i, and the default -1 starts
        // at the first call; rfind(prefix, 0) == 0 means the text starts with prefix.
        for (int i = from + 1; i < static_cast<int>(calls.size()); ++i) {
            if (calls[i].Text().rfind(prefix, 0) == 0) return i;
        }
        return -1;
    }
};

struct GeometryCase {
    const char* name;
    std::string config;
    double windowWidth;
    double uiScale;
    double letterboxY;
    std::string displayMode;
    std::string splashRect;  // what DrawImageStretched gets for the splash
    std::string noticeAt;    // x,y of "System Initializing..."
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class GeometryCases : public StartupTest, public ::testing::WithParamInterface<GeometryCase> {};

// drawScale and drawOffsetY must equal the UI scale and letterbox, and the splash and the notice
// are drawn inside the letterbox.
TEST_P(GeometryCases, FollowResolutionAspect) {
    const GeometryCase& c = GetParam();
    if (!c.config.empty()) fake::SetFile("config.ini", c.config);
    ASSERT_EQ(InitializeApplication(), 0);
    EXPECT_EQ(windowWidth, c.windowWidth);
    EXPECT_EQ(uiScale, c.uiScale);
    EXPECT_EQ(letterboxY, c.letterboxY);
    EXPECT_EQ(drawScale, c.uiScale);
    EXPECT_EQ(drawOffsetY, c.letterboxY);
    EXPECT_EQ(fake::CallTexts("ConfigureDisplayMode"), Texts{"ConfigureDisplayMode(" + c.displayMode + ")"});
    const int splash = fake::LastHandleFor("_graphic/title.png");
    EXPECT_EQ(fake::CallTexts("DrawImageStretched"),
              Texts{"DrawImageStretched(" + c.splashRect + "," + std::to_string(splash) + ",0)"});
    EXPECT_EQ(fake::CallTexts("DrawTextWithFont"),
              Texts{"DrawTextWithFont(" + c.noticeAt + ",\"System Initializing...\",8947848," + std::to_string(font30) +
                    ",0,0)"});
}

// Width is resolution × 16/9, or × 4/3 for aspect 4 and × 16/10 for aspect 10; other aspects act
// as 16/9. Scale is width/1920: 4:3 at 360 gives 480, 0.25 and a letterbox of (360 − 270)/2 = 45,
// and 16:10 gives 576, 0.3 and about 18. The expected letterbox is the exact double the code
// yields, not 18. A width of 853.33 reaches the display as 853.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GeometryCases,
    ::testing::Values(
        GeometryCase{"NoConfig", "", 640, 1.0 / 3, 0, "640,360,32,60", "0,0,640,360", "0,0"},
        // Sizes that give no window fall back to the default, drawn as that setting is.
        GeometryCase{"NotANumberSize", "resolution=nan\r\n", 640, 1.0 / 3, 0, "640,360,32,60", "0,0,640,360", "0,0"},
        GeometryCase{"InfiniteSize", "resolution=inf\r\n", 640, 1.0 / 3, 0, "640,360,32,60", "0,0,640,360", "0,0"},
        GeometryCase{"HugeSize", "resolution=1e300\r\naspect=4\r\n", 480, 0.25, 45, "480,360,32,60", "0,45,480,315",
                     "0,45"},
        GeometryCase{"ZeroSize", "resolution=0\r\n", 640, 1.0 / 3, 0, "640,360,32,60", "0,0,640,360", "0,0"},
        GeometryCase{"WordSize", "resolution=abc\r\n", 640, 1.0 / 3, 0, "640,360,32,60", "0,0,640,360", "0,0"},
        GeometryCase{"NegativeSize", "resolution=-720\r\naspect=10\r\n", 576, 0.3, 18.000004291534424, "576,360,32,60",
                     "0,18,576,342", "0,18"},
        GeometryCase{"EmptySize", "resolution=\r\n", 640, 1.0 / 3, 0, "640,360,32,60", "0,0,640,360", "0,0"},
        GeometryCase{"BelowOnePixel", "resolution=0.5\r\n", 640, 1.0 / 3, 0, "640,360,32,60", "0,0,640,360", "0,0"},
        GeometryCase{"FourThree", "resolution=360\r\naspect=4\r\n", 480, 0.25, 45, "480,360,32,60", "0,45,480,315",
                     "0,45"},
        GeometryCase{"SixteenTen", "resolution=360\r\naspect=10\r\n", 576, 0.3, 18.000004291534424, "576,360,32,60",
                     "0,18,576,342", "0,18"},
        GeometryCase{"FullHd", "resolution=1080\r\naspect=16\r\n", 1920, 1.0, 0, "1920,1080,32,60", "0,0,1920,1080",
                     "0,0"},
        GeometryCase{"FractionalWidth", "resolution=480\r\n", 480.0 / 9 * 16, 480.0 / 1080, 0, "853,480,32,60",
                     "0,0,853,480", "0,0"},
        GeometryCase{"AspectNineIsWide", "resolution=360\r\naspect=9\r\n", 640, 1.0 / 3, 0, "640,360,32,60",
                     "0,0,640,360", "0,0"},
        GeometryCase{"AspectFourPointFiveIsWide", "resolution=360\r\naspect=4.5\r\n", 640, 1.0 / 3, 0, "640,360,32,60",
                     "0,0,640,360", "0,0"},
        GeometryCase{"AspectZeroIsWide", "resolution=360\r\naspect=0\r\n", 640, 1.0 / 3, 0, "640,360,32,60",
                     "0,0,640,360", "0,0"},
        GeometryCase{"DepthAndRateReachTheDisplay", "colormode=16\r\nframerate=75\r\n", 640, 1.0 / 3, 0,
                     "640,360,16,75", "0,0,640,360", "0,0"}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// Calls that read config.ini or list files are skipped; the rest, up to SetTextureFiltering, must
// come in exactly this order, carrying the config's log, background, window and vsync values. With
// windowed=0 the display is queried with 0; the windowed size tests expect 1.
TEST_F(StartupTest, PlatformSettingsComeInOrderBeforeInitialisation) {
    fake::SetFile("config.ini", "outputlog=0\r\nbackground=1\r\nwindowed=0\r\nvsync=0\r\n");
    ASSERT_EQ(InitializeApplication(), 0);
    const auto& calls = fake::Calls();
    Texts head;
    for (const auto& c : calls) {
        if (c.name == "OpenTextFile" || c.name == "CloseTextFile" || c.name == "_findfirst" || c.name == "_findclose") {
            continue;
        }
        head.push_back(c.Text());
        if (c.name == "SetTextureFiltering") break;
    }
    EXPECT_EQ(head, (Texts{"QueryDisplaySize(0)", "SetLogFileEnabled(0)", "SetRunWhileInactive(1)",
                           "ChangeWindowMode(0)", "SetWindowTitle(\"Orvanta Sorvik 0.2.0005\")",
                           "ConfigureDisplayMode(640,360,32,60)", "SetPresentVSync(0)", "SetColorKeyOnLoad(0)",
                           "SetAllowSecondInstance(0)", "SetWindowClassName(\"Sorvik\")", "InitializePlatform()",
                           "SelectRenderTarget(-2)", "SetTextureFiltering(1)"}));
}

struct SizeCase {
    const char* name;
    std::string config;
    int displayW, displayH;  // -1: no display to ask
    std::string displayMode;
    double uiScale;
    std::string logged;  // the start-up's one log line; empty when the setting is used as it is
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class WindowSizeCases : public StartupTest, public ::testing::WithParamInterface<SizeCase> {};

// A size the display cannot show comes down to the largest it can, with the aspect kept, and is
// drawn as a setting of that size; the log names the setting and the value used.
TEST_P(WindowSizeCases, FitTheDisplayAndSaySo) {
    const SizeCase& c = GetParam();
    fake::SetFile("config.ini", c.config);
    if (c.displayW > 0) fake::SetDisplaySize(c.displayW, c.displayH);
    ASSERT_EQ(InitializeApplication(), 0);
    EXPECT_EQ(fake::CallTexts("ConfigureDisplayMode"), Texts{"ConfigureDisplayMode(" + c.displayMode + ")"});
    EXPECT_DOUBLE_EQ(uiScale, c.uiScale);
    EXPECT_EQ(drawScale, uiScale);
    EXPECT_EQ(fake::CallTexts("WriteLogLine"),
              c.logged.empty() ? Texts{} : Texts{"WriteLogLine(\"" + c.logged + "\")"});
    if (!c.logged.empty()) {
        // The log line must come after logging is switched on and before the platform starts.
        EXPECT_GT(Find("WriteLogLine("), Find("SetLogFileEnabled(1)"));
        EXPECT_LT(Find("WriteLogLine("), Find("InitializePlatform()"));
    }
    EXPECT_EQ(fake::CallTexts("QueryDisplaySize"), Texts{"QueryDisplaySize(1)"});  // a window's usable area
}

// 10800 at 16:9 is 19200x10800, so height 1080 fits. At 4:3 the display's 1280 width allows 960 of
// height but its 720 height decides: 960x720, scale 0.5. On 1366x1024, 1366 × 9/16 = 768.375 gives
// height 768 and width 1365. With no display size, 2160 is kept at scale 2.
INSTANTIATE_TEST_SUITE_P(
    Displays, WindowSizeCases,
    ::testing::Values(
        SizeCase{"TypoForFullHd", "resolution=10800\r\n", 1920, 1080, "1920,1080,32,60", 1.0,
                 "Setting resolution=10800 gives a 19200x10800 window, larger than the display's 1920x1080: "
                 "using resolution=1080"},
        SizeCase{"WidthDecides", "resolution=99999\r\naspect=4\r\n", 1280, 720, "960,720,32,60", 720.0 / 1440,
                 "Setting resolution=99999 gives a 133332x99999 window, larger than the display's 1280x720: "
                 "using resolution=720"},
        SizeCase{"NarrowDisplay", "resolution=1080\r\n", 1366, 1024, "1365,768,32,60", 768.0 / 1080,
                 "Setting resolution=1080 gives a 1920x1080 window, larger than the display's 1366x1024: "
                 "using resolution=768"},
        SizeCase{"FitsAsItIs", "resolution=1080\r\n", 1920, 1080, "1920,1080,32,60", 1.0, ""},
        SizeCase{"NoDisplayToAsk", "resolution=2160\r\n", -1, -1, "3840,2160,32,60", 2.0, ""},
        SizeCase{"NoWindowFallsBack", "resolution=abc\r\n", 1920, 1080, "640,360,32,60", 1.0 / 3,
                 "Setting resolution=abc gives no window: using resolution=360"}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, StepsRunInOrderFromFontsToTheWelcome) {
    fake::SetFile("_graphic/title.png", "png");
    fake::SetClock(5000);
    ASSERT_EQ(InitializeApplication(), 0);
    // Each later Find starts after the previous mark, so an earlier call with the same text is not
    // taken for the one wanted in this sequence.
    const int fonts = Find("CreateFontToHandle(");
    const int splashLoad = Find("LoadImageFile(\"_graphic/title.png\",0)");
    const int clear = Find("ClearRenderTarget(null)", splashLoad);
    const int present = Find("PresentFrame()", clear);
    const int reset = Find("GetModuleFileNameA(", present);
    const int graphics = Find("LoadImageFile(\"_graphic/_null.png\",0)", reset);
    const int release = Find("ReleaseHandle(" + std::to_string(fake::LastHandleFor("_graphic/title.png")) + ",0)");
    EXPECT_GT(fonts, Find("SetTextureFiltering(1)"));
    EXPECT_LT(fonts, splashLoad);
    EXPECT_LT(splashLoad, clear);
    EXPECT_LT(clear, present);
    EXPECT_LT(present, reset);
    EXPECT_LT(reset, graphics);
    EXPECT_LT(graphics, release);
    EXPECT_EQ(fake::CountCalls("CreateFontToHandle"), 6);
    EXPECT_EQ(fake::CountCalls("PresentFrame"), 1);
    EXPECT_FALSE(fake::IsLive(fake::LastHandleFor("_graphic/title.png")));

    EXPECT_EQ(screenMode, Title);
    EXPECT_EQ(statusMessage, "Welcome to Orvanta Sorvik. (Press 'F1' Help)");
    // The status expires 3000 ms after the 5000 ms clock, and the fps count starts at that clock.
    EXPECT_EQ(statusExpiry, 8000);
    EXPECT_EQ(fpsStartTime, 5000);
}

TEST_F(StartupTest, StateDefaultsAreSet) {
    // Left-over values are set first, so the test shows start-up resets each of them and sets the
    // option flags to 1,0,1,1,1,0.
    currentMeasure = 7;
    currentPatternFile = "old.ksq";
    bgmStarted = 1;
    frameParity = 1;
    fpsFrames = 9;
    fps = 3.5;
    ASSERT_EQ(InitializeApplication(), 0);
    EXPECT_EQ(screenMode, Title);
    EXPECT_EQ(currentMeasure, 0);
    EXPECT_EQ(currentPatternFile, "");
    EXPECT_EQ(bgmStarted, 0);
    EXPECT_EQ(frameParity, 0);
    EXPECT_EQ(fpsFrames, 0);
    EXPECT_EQ(fpsSeconds, 0);
    EXPECT_EQ(fps, 0.0);
    EXPECT_EQ((std::vector<int>{optDrawHeader, optBlind, optBomb, optHandclap, optDeleteObject, optDrawFps}),
              (std::vector<int>{1, 0, 1, 1, 1, 0}));
}

TEST_F(StartupTest, FailedInitialisationStopsAtOnce) {
    fake::SetInitializeResult(-1);
    EXPECT_EQ(InitializeApplication(), -1);
    // A failed InitializePlatform is the last recorded call: nothing runs after it.
    EXPECT_EQ(fake::Calls().back().Text(), "InitializePlatform()");
}

// With no title.png the stretch draw gets handle -1, the same -1 is released, and the notice is
// still drawn once.
TEST_F(StartupTest, MissingSplashStillShowsTheNotice) {
    ASSERT_EQ(InitializeApplication(), 0);
    EXPECT_EQ(fake::CallTexts("DrawImageStretched"), Texts{"DrawImageStretched(0,0,640,360,-1,0)"});
    EXPECT_EQ(fake::CountCalls("DrawTextWithFont"), 1);
    const Texts releases = fake::CallTexts("ReleaseHandle");
    EXPECT_NE(std::find(releases.begin(), releases.end(), "ReleaseHandle(-1,0)"), releases.end());
}

TEST_F(StartupTest, FontSizesFollowTheScaleAndLanguage) {
    fake::SetFile("config.ini", "resolution=720\r\nlanguage=en\r\n");
    ASSERT_EQ(InitializeApplication(), 0);
    // The six calls give each font's arguments in creation order, as expected at resolution 720
    // with language en.
    EXPECT_EQ(fake::CallTexts("CreateFontToHandle"),
              (Texts{"CreateFontToHandle(null,32,24,2,-1,-1,0,-1)", "CreateFontToHandle(null,20,12,2,-1,-1,0,-1)",
                     "CreateFontToHandle(null,24,24,2,-1,-1,0,-1)", "CreateFontToHandle(null,48,24,2,-1,-1,0,-1)",
                     "CreateFontToHandle(null,12,3,2,-1,-1,0,-1)", "CreateFontToHandle(null,9,3,34,-1,-1,0,-1)"}));
}

// ---- The frame loop ------------------------------------------------------------------------

class FrameLoopTest : public StartupTest {};

// A failed start makes WinMain return -1 before any message pump, key read or shutdown.
TEST_F(FrameLoopTest, FailedStartReturnsMinusOneWithoutShutdownOrPump) {
    fake::SetInitializeResult(-1);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(fake::CountCalls("ShutdownPlatform"), 0);
    EXPECT_EQ(fake::CountCalls("PumpWindowMessages"), 0);
    EXPECT_EQ(fake::CountCalls("ReadKeyboardState"), 0);
}

// The pump before the first pass already reports the window closed, so no pass runs, but shutdown
// is still the last call.
TEST_F(FrameLoopTest, WindowClosedBeforeTheFirstPassRunsNoPass) {
    fake::QuitAfterPumps(1);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(fake::CountCalls("ReadKeyboardState"), 0);
    EXPECT_EQ(fpsFrames, 0);
    EXPECT_EQ(fake::Calls().back().Text(), "ShutdownPlatform()");
}

TEST_F(FrameLoopTest, ClosingTheWindowEndsAfterThePassInProgress) {
    fake::QuitAfterPumps(4);  // the start pump and three passes
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    // Each pass reads keys once, counts one frame and presents once, so all three counts equal the
    // number of passes, plus one present for the splash.
    EXPECT_EQ(fpsFrames, 3);
    EXPECT_EQ(fake::CountCalls("ReadKeyboardState"), 3);
    EXPECT_EQ(fake::CountCalls("PresentFrame"), 1 + 3);  // the splash and one per pass
    EXPECT_EQ(fake::CountCalls("ShutdownPlatform"), 1);
    EXPECT_EQ(fake::Calls().back().Text(), "ShutdownPlatform()");
}

}  // namespace
