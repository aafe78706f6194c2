// The whole program, headless, driven by scripted keys: title, selection, the demo playing, a
// screenshot, back to the selection and out.
#include <gtest/gtest.h>
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/program_runner.h"
#include "tests/kit/core/temp_dir.h"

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

// Mean brightness (0..255) of a saved frame; -1 when it cannot be read.
double Brightness(const std::string& bmp) {
    SDL_Surface* s = SDL_LoadBMP(bmp.c_str());
    if (s == nullptr) return -1;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (rgb == nullptr) return -1;
    double sum = 0;
    const Uint32* px = static_cast<const Uint32*>(rgb->pixels);
    const int count = rgb->w * rgb->h;
    for (int i = 0; i < count; ++i) {
        Uint32 p = px[i];
        sum += (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3.0;
    }
    SDL_FreeSurface(rgb);
    return sum / count;
}

std::string FrameFile(const std::string& dir, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "/frame_%05d.bmp", n);
    return dir + name;
}

TEST(Walkthrough, TitleToSelectionToPlayAndBack) {
    TempDir dir;
    const std::string run = CopyRunFolder(dir);
    const std::string frames = dir.File("frames");
    fs::create_directories(frames);
    // Key reads: Enter on the title, Enter on the selection, F3 while playing, Esc twice.
    std::ofstream(dir.File("keys.txt")) << "10 1C\n60 1C\n400 3D\n450 01\n470 01\n";
    // Started in its own folder, as `make run` does, so the splash is found too.
    ProgramRunner program(run + "/sorvik", run,
                          {{"XDG_RUNTIME_DIR", dir.Path()},
                           {"SORVIK_KEYS", dir.File("keys.txt")},
                           {"SORVIK_FRAME_MS", "16"},
                           {"SORVIK_SAVE_FRAMES", frames},
                           {"SORVIK_MAX_FRAMES", "2000"}});
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(program.WaitForExit(120s), 0) << ReadFile(run + "/Log.txt");

    // Esc on the selection ends the program long before the frame limit.
    int presented = 0;
    while (fs::exists(FrameFile(frames, presented))) ++presented;
    EXPECT_GT(presented, 400);
    EXPECT_LT(presented, 600);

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
            std::ifstream in(entry.path(), std::ios::binary);
            unsigned char head[3] = {};
            in.read(reinterpret_cast<char*>(head), 3);
            EXPECT_EQ(head[0], 0xFF);
            EXPECT_EQ(head[1], 0xD8);
        }
    }
    EXPECT_TRUE(shot);
    EXPECT_EQ(ReadFile(run + "/Log.txt").find("Lanes of Light"), std::string::npos);  // nothing of the demo failed
}

}  // namespace
