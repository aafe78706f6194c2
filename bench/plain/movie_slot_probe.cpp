// What a movie opened through a picture slot costs: each file given is loaded with LoadImageFile
// in a child process on a started kit (offscreen, 1280x720), drawn for a few frames at 320x180
// and then at 1280x720, and the child's time and peak memory above its own baseline (the kit
// started) are printed. With --grid N the file is loaded N times and each drawn at 320x180, as
// a selection screen shows jackets.
//   bench_movie_slot_probe file...          bench_movie_slot_probe --grid 20 file
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit.h"

namespace {

long long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
    }
    return -1;
}

void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

bool Start() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SetAllowSecondInstance(1);
    SetLogFileEnabled(0);
    SetRunWhileInactive(1);
    ChangeWindowMode(1);
    SetPresentVSync(0);
    ConfigureDisplayMode(1280, 720, 32, 60);
    return InitializePlatform() == 0;
}

void DrawFrames(const std::vector<ImageHandle>& handles, int w, int h, int frames) {
    for (int f = 0; f < frames; ++f) {
        SelectRenderTarget(BackBufferTarget);
        ClearRenderTarget(nullptr);
        for (std::size_t i = 0; i < handles.size(); ++i) {
            const int x = int(i % 4) * 320;
            const int y = int(i / 4 % 4) * 180;
            DrawImageStretched(x, y, x + w, y + h, handles[i], 1);
        }
        PresentFrame();
    }
}

// In the child: prints "seconds peakMB outcome".
int Probe(const std::string& path, int copies) {
    if (!Start()) return 3;
    const long long baseKb = StatusKb("VmRSS:");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    std::vector<ImageHandle> handles;
    for (int i = 0; i < copies; ++i) {
        const ImageHandle h = LoadImageFile(path.c_str(), 0);
        if (h >= 0) handles.push_back(h);
    }
    DrawFrames(handles, 320, 180, 10);
    if (copies == 1) DrawFrames(handles, 1280, 720, 10);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long peakKb = StatusKb("VmHWM:");
    std::printf("%8.2f %10.1f  %s\n", seconds, (peakKb - baseKb) / 1024.0,
                handles.empty() ? "refused" : (std::to_string(handles.size()) + " loaded").c_str());
    std::fflush(stdout);
    for (ImageHandle h : handles) ReleaseHandle(h, 0);
    ShutdownPlatform();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int copies = 1;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--grid") == 0) {
        copies = std::atoi(argv[2]);
        first = 3;
    }
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return Probe(argv[3], std::atoi(argv[2]));
    std::printf("%-40s %8s %10s\n", "file (drawn 320x180, then 1280x720)", "seconds", "peak MB");
    for (int i = first; i < argc; ++i) {
        std::printf("%-40s ", argv[i]);
        std::fflush(stdout);
        pid_t child = fork();
        if (child == 0) {
            const std::string n = std::to_string(copies);
            execl(argv[0], argv[0], "--child", n.c_str(), argv[i], nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("failed (status %d)\n", status);
    }
    return 0;
}
