#include <gtest/gtest.h>

#include "tests/e2e/program_runner.h"
#include "tests/kit/core/temp_dir.h"

namespace {

using namespace std::chrono_literals;

TEST(Program, SecondStartIsRefusedAndClosingExitsWithZero) {
    TempDir dir;
    std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", dir.Path()}, {"SORVIK_MAX_FRAMES", "0"}};
    ProgramRunner first(SORVIK_PROGRAM, dir.Path(), env);
    ASSERT_TRUE(first.Started());
    // The log is written in the folder the program was started in, once its window is up.
    ASSERT_TRUE(WaitForText(dir.File("Log.txt"), "Video driver", 10s));

    TempDir other;
    ProgramRunner second(SORVIK_PROGRAM, other.Path(), env);
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(10s), 255);
    EXPECT_EQ(ReadFile(other.File("Log.txt")).find("Video driver"), std::string::npos);

    first.Signal(SIGTERM);  // a quit request, as closing the window gives
    EXPECT_EQ(first.WaitForExit(10s), 0);
}

// A refused start in the running program's own folder leaves that program's log alone: its
// earlier lines stay and its later ones follow them.
TEST(Program, RefusedSecondStartLeavesTheRunningLogAlone) {
    TempDir dir;
    std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", dir.Path()}, {"SORVIK_MAX_FRAMES", "0"}};
    ProgramRunner first(SORVIK_PROGRAM, dir.Path(), env);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForText(dir.File("Log.txt"), "Video driver", 10s));

    ProgramRunner second(SORVIK_PROGRAM, dir.Path(), env, {}, dir.File("second-stderr.txt"));
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(10s), 255);
    EXPECT_NE(ReadFile(dir.File("second-stderr.txt")).find("Another instance"), std::string::npos);

    first.Signal(SIGTERM);
    EXPECT_EQ(first.WaitForExit(10s), 0);
    const std::string log = ReadFile(dir.File("Log.txt"));
    EXPECT_NE(log.find("Video driver"), std::string::npos) << log;
    EXPECT_NE(log.find("Kit shut down"), std::string::npos) << log;
    EXPECT_EQ(log.find("Another instance"), std::string::npos) << log;
    EXPECT_EQ(log.find('\0'), std::string::npos) << "the log was cut under the running program";
}

TEST(Program, WindowHasTheSizeTheSettingsGive) {
    TempDir dir;
    dir.Write("config.ini", "resolution=360\r\naspect=4\r\n");
    ProgramRunner program(SORVIK_PROGRAM, dir.Path(), {{"XDG_RUNTIME_DIR", dir.Path()}, {"SORVIK_MAX_FRAMES", "5"}});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(20s), 0);
    EXPECT_NE(ReadFile(dir.File("Log.txt")).find("window 480x360"), std::string::npos) << ReadFile(dir.File("Log.txt"));
}

// With no display and no driver asked for, the program must not run on invisibly: start-up
// fails with the failed-start exit status and says why on standard error.
TEST(Program, NoDisplayEndsStartUpWithAReason) {
    TempDir dir;
    const std::string err = dir.File("stderr.txt");
    ProgramRunner program(SORVIK_PROGRAM, dir.Path(), {{"XDG_RUNTIME_DIR", dir.Path()}, {"SORVIK_MAX_FRAMES", "3"}},
                          {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, err);
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(20s), 255);
    const std::string said = ReadFile(err);
    EXPECT_TRUE(said.find("No display") != std::string::npos || said.find("Video could not start") != std::string::npos)
        << said;
    EXPECT_EQ(ReadFile(dir.File("Log.txt")).find("Video driver"), std::string::npos);
}

// Asking for the offscreen driver is a headless run, not a missing display.
TEST(Program, OffscreenDriverAskedForStarts) {
    TempDir dir;
    ProgramRunner program(
        SORVIK_PROGRAM, dir.Path(),
        {{"XDG_RUNTIME_DIR", dir.Path()}, {"SORVIK_MAX_FRAMES", "3"}, {"SDL_VIDEODRIVER", "offscreen"}},
        {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(20s), 0);
    EXPECT_NE(ReadFile(dir.File("Log.txt")).find("Video driver offscreen"), std::string::npos);
}

TEST(Program, NoLogFileWhenSwitchedOff) {
    TempDir dir;
    dir.Write("config.ini", "outputlog=0\r\n");
    ProgramRunner program(SORVIK_PROGRAM, dir.Path(), {{"XDG_RUNTIME_DIR", dir.Path()}, {"SORVIK_MAX_FRAMES", "3"}});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(20s), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Log.txt")));
}

}  // namespace
