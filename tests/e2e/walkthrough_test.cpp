// The whole program, headless, driven by scripted keys: title, selection, the demo playing, a
// screenshot, back to the selection and out. Enter and Esc are held for several frames, as a
// person presses them, across the change of screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/e2e/frame_compare.h"
#include "tests/e2e/program_runner.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/core/xvfb_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A copy of the runnable folder, so the program's own folder is the test's.
std::string CopyRunFolder(const TempDir& dir) {
    const std::string run = dir.File("run");
    fs::copy(SORVIK_RUN_DIR, run, fs::copy_options::recursive);
    fs::copy_file(SORVIK_PROGRAM, run + "/sorvik", fs::copy_options::overwrite_existing);
    return run;
}

std::string FrameFile(const std::string& dir, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "/frame_%05d.bmp", n);
    return dir + name;
}

// Where a walk left its files.
struct Walk {
    std::string run;     // the program's folder
    std::string frames;  // the frames it presented
};

// Key reads: Enter on the title, held through the fade into the selection screen; Enter on the
// selection; F3 while playing; Esc held for ten frames leaves the play view; Esc again on the
// selection ends the program. Started in its own folder, as `make run` does, so the splash is
// found too.
Walk WalkThrough(const TempDir& dir, const std::map<std::string, std::string>& display) {
    Walk walk{CopyRunFolder(dir), dir.File("frames")};
    fs::create_directories(walk.frames);
    std::ofstream keys(dir.File("keys.txt"));
    for (int read = 10; read <= 45; ++read) keys << read << " 1C\n";
    keys << "60 1C\n400 3D\n";
    for (int read = 450; read < 460; ++read) keys << read << " 01\n";
    keys << "520 01\n";
    keys.close();
    std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", dir.Path()},
                                           {"SORVIK_KEYS", dir.File("keys.txt")},
                                           {"SORVIK_FRAME_MS", "16"},
                                           {"SORVIK_SAVE_FRAMES", walk.frames},
                                           {"SORVIK_MAX_FRAMES", "2000"}};
    env.insert(display.begin(), display.end());
    ProgramRunner program(walk.run + "/sorvik", walk.run, env);
    EXPECT_TRUE(program.Started());
    EXPECT_EQ(program.WaitForExit(300s), 0) << ReadFile(walk.run + "/Log.txt");
    return walk;
}

// What every walk must show, whichever renderer drew it.
void CheckWalk(const Walk& walk) {
    const std::string& frames = walk.frames;
    const std::string& run = walk.run;
    // The held Esc only left the play view; the later press on the selection ends the program
    // long before the frame limit.
    int presented = 0;
    while (fs::exists(FrameFile(frames, presented))) ++presented;
    EXPECT_GT(presented, 515);
    EXPECT_LT(presented, 600);

    // The selection screen shows, unchanged, while the held Enter is let go and after the held Esc:
    // neither started the pattern nor ended the program.
    const double selectionChange = Difference(FrameFile(frames, 50), FrameFile(frames, 500));
    EXPECT_TRUE(selectionChange >= 0 && selectionChange < 1.0) << selectionChange;
    EXPECT_GT(Difference(FrameFile(frames, 440), FrameFile(frames, 500)), 5.0);  // the play view looks otherwise

    // Every screen shows something: splash, title, selection, the play view.
    for (int n : {0, 5, 50, 300, 440}) {
        EXPECT_GT(Brightness(FrameFile(frames, n)), 5.0) << "frame " << n;
    }

    // The screenshot names the demo's title and lands in the program's folder.
    bool shot = false;
    for (const auto& entry : fs::directory_iterator(run)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") {
            shot = true;
            EXPECT_EQ(name.rfind("Lanes of Light_", 0), 0u) << name;
            std::ifstream in(entry.path(), std::ios::binary);
            unsigned char head[3] = {};
            in.read(reinterpret_cast<char*>(head), 3);
            EXPECT_EQ(head[0], 0xFF);
            EXPECT_EQ(head[1], 0xD8);
        }
    }
    EXPECT_TRUE(shot);

    // Everything the walk loaded was there: the kit logs each file it cannot load, open or save.
    const std::string log = ReadFile(run + "/Log.txt");
    EXPECT_NE(log.find("Kit shut down"), std::string::npos) << log;  // the whole log, not a stray one
    for (const char* failure : {"failed", "could not", "not saved"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << log;
    }
}

TEST(Walkthrough, TitleToSelectionToPlayAndBack) {
    TempDir dir;
    const Walk walk = WalkThrough(dir, {});
    if (HasFailure()) return;
    CheckWalk(walk);
}

// The hardware renderer (OpenGL, here Mesa's software rasteriser under Xvfb) walks the same way
// and draws what the software renderer draws: within a few levels, but along the scan lines'
// trail, whose lines the two rasterise differently.
TEST(Walkthrough, HardwareRendererDrawsAsTheSoftwareOne) {
    XvfbDisplay display(640, 360);
    if (!display.Up()) END_TEST_WITHOUT_XVFB(display.WhyNot());
    TempDir glDir;
    const Walk gl =
        WalkThrough(glDir, {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_RENDER_DRIVER", "opengl"}});
    if (HasFailure()) return;
    EXPECT_NE(ReadFile(gl.run + "/Log.txt").find("renderer opengl"), std::string::npos)
        << ReadFile(gl.run + "/Log.txt");
    CheckWalk(gl);
    TempDir swDir;
    const Walk sw = WalkThrough(
        swDir, {{"DISPLAY", display.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_RENDER_DRIVER", "software"}});
    if (HasFailure()) return;
    // Splash, title, selection, the play view stopped and playing.
    for (int n : {0, 5, 50, 80, 300, 440}) {
        const std::string a = FrameFile(gl.frames, n);
        const std::string b = FrameFile(sw.frames, n);
        const double mean = Difference(a, b);
        EXPECT_GE(mean, 0) << "frame " << n;
        EXPECT_LT(mean, 2.0) << "frame " << n;
        EXPECT_LT(ShareDifferingBy(a, b, 12), 0.03) << "frame " << n;
    }
}

}  // namespace
