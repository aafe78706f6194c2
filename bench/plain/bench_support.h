// What the plain benchmarks share: a copy of the program's folder to run in, the benchmark
// library made by tools/make-bench-library.sh, timing and the figures they print.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "app/startup.h"

namespace bench {

namespace fs = std::filesystem;

inline double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The library folder, made by the tools script when it is not there yet; empty on failure.
inline std::string Library() {
    const char* given = std::getenv("SORVIK_BENCH_LIBRARY");
    std::string folder = given != nullptr ? given : std::string(SORVIK_BUILD_DIR) + "/bench-library";
    if (fs::exists(folder + "/jackets/jacket_199.jpg") && fs::exists(folder + "/jackets_mixed/jacket_199.tif") &&
        fs::exists(folder + "/charts/mixed_on_show.ksq")) {
        return folder;
    }
    std::string command = std::string(SORVIK_SOURCE_DIR) + "/tools/make-bench-library.sh '" + folder + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "The benchmark library could not be made: %s\n", command.c_str());
        return "";
    }
    return folder;
}

// A fresh copy of the program's folder in /tmp with the given settings (lines end in CRLF,
// as the program reads them); the caller's working
// directory moves there, as the program runs in its own folder.
inline std::string RunFolder(const std::string& settings) {
    char pattern[] = "/tmp/sorvik-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    std::string folder = pattern;
    fs::copy(SORVIK_RUN_DIR, folder, fs::copy_options::recursive);
    std::ofstream(folder + "/config.ini") << settings;
    return folder;
}

// The program works in the folder it was started from, so the benchmark runs as a copy of
// itself placed in `run`. Returns in that copy; never returns in the first process.
inline void RestartInside(const std::string& run, char** argv) {
    if (std::getenv("SORVIK_BENCH_RUN") != nullptr) return;
    fs::copy_file("/proc/self/exe", run + "/bench", fs::copy_options::overwrite_existing);
    setenv("SORVIK_BENCH_RUN", run.c_str(), 1);
    std::string self = run + "/bench";
    argv[0] = self.data();
    execv(self.c_str(), argv);
    std::perror("restarting the benchmark in its folder");
    std::exit(1);
}

// The folder RestartInside chose, in the restarted process.
inline std::string RunFolderOfRestart() {
    const char* run = std::getenv("SORVIK_BENCH_RUN");
    return run != nullptr ? run : "";
}

// Headless drawing with SDL's software renderer, no sound device.
inline void Headless() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The program started headless at 1920x1080 without vsync in a folder of its own, which
// `layOut(run, library)` fills in the first process before the restart. The folder, or empty
// when the program could not start.
template <class LayOut>
std::string StartProgram(char** argv, LayOut layOut) {
    std::string run = RunFolderOfRestart();
    if (run.empty()) {
        std::string library = Library();
        if (library.empty()) return "";
        run = RunFolder("resolution=1080\r\nwindowed=1\r\nvsync=0\r\noutputlog=1\r\n");
        layOut(run, library);
        RestartInside(run, argv);
    }
    Headless();
    // A runtime folder of its own: the single-instance lock of a copy of the program that runs
    // beside the benchmark is not this one's.
    fs::create_directories(run + "/runtime");
    setenv("XDG_RUNTIME_DIR", (run + "/runtime").c_str(), 1);
    ResetProgramGlobals();
    if (chdir(run.c_str()) != 0 || InitializeApplication() != 0) {
        std::fprintf(stderr, "The program could not start in %s\n", run.c_str());
        return "";
    }
    return run;
}

// The processors this process may run on (fewer than the machine's under taskset).
inline unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 0;
}

inline long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

inline void Ratio(const char* what, double seconds, double baseline, double goal) {
    std::printf("  %-58s %9.2f ms  %6.3fx  (goal <= %.2fx)%s\n", what, seconds * 1000, seconds / baseline, goal,
                seconds / baseline <= goal ? "" : "  MISSED");
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
