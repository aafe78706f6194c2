// The whole program, headless, driven by scripted keys: title, selection, the demo playing, a
// screenshot, back to the selection and out. Enter and Esc are held for several frames, as a
// person presses them, across the change of screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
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

// Mean difference (0..255) of two saved frames of the same size; -1 when one cannot be read.
double Difference(const std::string& a, const std::string& b) {
    SDL_Surface* sa = SDL_LoadBMP(a.c_str());
    SDL_Surface* sb = SDL_LoadBMP(b.c_str());
    SDL_Surface* ra = sa ? SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_Surface* rb = sb ? SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    double result = -1;
    if (ra != nullptr && rb != nullptr && ra->w == rb->w && ra->h == rb->h) {
        const Uint32* pa = static_cast<const Uint32*>(ra->pixels);
        const Uint32* pb = static_cast<const Uint32*>(rb->pixels);
        const int count = ra->w * ra->h;
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            for (int shift : {16, 8, 0}) sum += std::abs(int((pa[i] >> shift) & 255) - int((pb[i] >> shift) & 255));
        }
        result = sum / (3.0 * count);
    }
    for (SDL_Surface* surface : {sa, sb, ra, rb}) {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    return result;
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
    // Key reads: Enter on the title, held through the fade into the selection screen; Enter on
    // the selection; F3 while playing; Esc held for ten frames leaves the play view; Esc again
    // on the selection ends the program.
    std::ofstream keys(dir.File("keys.txt"));
    for (int read = 10; read <= 45; ++read) keys << read << " 1C\n";
    keys << "60 1C\n400 3D\n";
    for (int read = 450; read < 460; ++read) keys << read << " 01\n";
    keys << "520 01\n";
    keys.close();
    // Started in its own folder, as `make run` does, so the splash is found too.
    ProgramRunner program(run + "/sorvik", run,
                          {{"XDG_RUNTIME_DIR", dir.Path()},
                           {"SORVIK_KEYS", dir.File("keys.txt")},
                           {"SORVIK_FRAME_MS", "16"},
                           {"SORVIK_SAVE_FRAMES", frames},
                           {"SORVIK_MAX_FRAMES", "2000"}});
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(program.WaitForExit(120s), 0) << ReadFile(run + "/Log.txt");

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

}  // namespace
