// The program's window against settings that make no sense and against an X server with no
// window manager: it falls back to a window that works, drawn as for a valid setting, and a
// window destroyed by another client ends it as a close does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/e2e/frame_compare.h"
#include "tests/e2e/program_runner.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/core/xvfb_display.h"
#include "tests/support/x_client.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The program's folder: its own files and the settings given.
std::string RunFolder(const TempDir& dir, const std::string& config) {
    const std::string run = dir.File("run");
    fs::copy(SORVIK_RUN_DIR, run, fs::copy_options::recursive);
    fs::copy_file(SORVIK_PROGRAM, run + "/sorvik", fs::copy_options::overwrite_existing);
    dir.Write("run/config.ini", config);
    return run;
}

std::string FrameFile(const std::string& dir, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "/frame_%05d.bmp", n);
    return dir + name;
}

// The title screen as the program draws it with these settings, frame by frame.
std::string TitleFrames(const TempDir& dir, const std::string& config, std::string* log, std::string* err) {
    const std::string run = RunFolder(dir, config);
    const std::string frames = dir.File("frames");
    fs::create_directories(frames);
    ProgramRunner program(run + "/sorvik", run,
                          {{"XDG_RUNTIME_DIR", dir.Path()},
                           {"SORVIK_FRAME_MS", "16"},
                           {"SORVIK_SAVE_FRAMES", frames},
                           {"SORVIK_MAX_FRAMES", "40"}},
                          {}, dir.File("stderr.txt"));
    EXPECT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(120s), 0);
    *log = ReadFile(run + "/Log.txt");
    *err = ReadFile(dir.File("stderr.txt"));
    return frames;
}

class NoWindowSize : public ::testing::TestWithParam<const char*> {};

// A size that gives no window draws exactly what the default size draws.
TEST_P(NoWindowSize, DrawsAsTheDefaultSize) {
    TempDir fallback;
    TempDir valid;
    std::string fallbackLog;
    std::string fallbackErr;
    std::string validLog;
    std::string validErr;
    const std::string written = GetParam();
    const std::string a = TitleFrames(fallback, "resolution=" + written + "\r\n", &fallbackLog, &fallbackErr);
    const std::string b = TitleFrames(valid, "resolution=360\r\n", &validLog, &validErr);
    const std::string said = "Setting resolution=" + written + " gives no window: using resolution=360";
    EXPECT_NE(fallbackLog.find(said), std::string::npos) << fallbackLog;
    EXPECT_NE(fallbackErr.find(said), std::string::npos) << fallbackErr;
    EXPECT_EQ(validLog.find("Setting resolution"), std::string::npos) << validLog;
    EXPECT_NE(fallbackLog.find("window 640x360"), std::string::npos) << fallbackLog;
    for (int n : {0, 30}) {
        EXPECT_GT(Brightness(FrameFile(a, n)), 5.0) << "frame " << n;
        EXPECT_EQ(Difference(FrameFile(a, n), FrameFile(b, n)), 0.0) << "frame " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, NoWindowSize, ::testing::Values("abc", "0", "-720", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string v = info.param;
                             return v.empty() ? std::string("Empty") : v == "-720" ? std::string("Negative") : v;
                         });

class OnXvfb : public ::testing::Test {
protected:
    std::map<std::string, std::string> Env(const TempDir& dir, const XvfbDisplay& display) {
        return {{"XDG_RUNTIME_DIR", dir.Path()}, {"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}};
    }
};

// A size beyond the display comes down to the largest the display shows with the aspect kept.
TEST_F(OnXvfb, SizeBeyondTheDisplayComesDownToIt) {
    XvfbDisplay display(1280, 720);
    if (!display.Up()) END_TEST_WITHOUT_XVFB(display.WhyNot());
    TempDir dir;
    const std::string run = RunFolder(dir, "resolution=10800\r\n");
    auto env = Env(dir, display);
    env["SORVIK_MAX_FRAMES"] = "5";
    ProgramRunner program(run + "/sorvik", run, env, {}, dir.File("stderr.txt"));
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(60s), 0);
    const std::string log = ReadFile(run + "/Log.txt");
    const std::string said =
        "Setting resolution=10800 gives a 19200x10800 window, larger than the display's 1280x720: "
        "using resolution=720";
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_NE(log.find("window 1280x720"), std::string::npos) << log;
    EXPECT_NE(ReadFile(dir.File("stderr.txt")).find(said), std::string::npos);
}

// With no window manager, another client may destroy the window outright: the program ends
// as when its window is closed, with its log complete.
TEST_F(OnXvfb, WindowDestroyedFromOutsideEndsAsAClose) {
    XvfbDisplay display(640, 360);
    if (!display.Up()) END_TEST_WITHOUT_XVFB(display.WhyNot());
    TempDir dir;
    const std::string run = RunFolder(dir, "resolution=360\r\n");
    auto env = Env(dir, display);
    env["SORVIK_MAX_FRAMES"] = "100000";
    ProgramRunner program(run + "/sorvik", run, env);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitForText(run + "/Log.txt", "Video driver x11", 30s)) << ReadFile(run + "/Log.txt");

    std::this_thread::sleep_for(500ms);  // a few frames drawn into it first
    ASSERT_TRUE(x_client::DestroyWindowNamed(display.Name(), "Orvanta Sorvik", 10000)) << "the window was not found";

    EXPECT_EQ(program.WaitForExit(30s), 0);
    const std::string log = ReadFile(run + "/Log.txt");
    EXPECT_NE(log.find("destroyed from outside"), std::string::npos) << log;
    EXPECT_NE(log.find("Kit shut down"), std::string::npos) << log;
}

}  // namespace
