// A movie played through an image handle on a started kit (offscreen, the movie's size), drawn
// over the whole back buffer and presented about 60 times a second, looped as the play view
// loops it, for the seconds given. Every ten seconds it prints the frames dropped so far (a
// minute's worth at the end) and the resident memory, to see that every frame shows and that
// memory stays flat. Run it pinned to cores to see the load it copes with:
//   taskset -c 0,1 bench_movie_play_probe movie.mp4 60
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/image/image_store.h"
#include "platform/kit.h"
#include "platform/movie/movie_player.h"

namespace {

long long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s movie [seconds]\n", argv[0]);
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SetAllowSecondInstance(1);
    SetLogFileEnabled(0);
    SetRunWhileInactive(1);
    ChangeWindowMode(1);
    SetPresentVSync(0);
    ConfigureDisplayMode(1920, 1080, 32, 60);
    if (InitializePlatform() != 0) return 3;
    const ImageHandle movie = LoadImageFile(argv[1], 0);
    auto* player = kit::Images().Get(movie) != nullptr
                       ? dynamic_cast<kit::MoviePlayer*>(kit::Images().Get(movie)->movie.get())
                       : nullptr;
    if (player == nullptr) {
        std::fprintf(stderr, "not a movie: %s\n", argv[1]);
        return 1;
    }
    int w = 0;
    int h = 0;
    QueryImageSize(movie, &w, &h);
    std::printf("%s %dx%d, %.0f s\n%8s %10s %10s\n", argv[1], w, h, seconds, "seconds", "dropped", "RSS MB");
    StartImageMovie(movie, 1, 0);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto next = start;
    double report = 10.0;
    long long frames = 0;
    for (;;) {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        if (t >= report || t >= seconds) {
            std::printf("%8.0f %10llu %10.1f\n", t, static_cast<unsigned long long>(player->DroppedFrames()),
                        StatusKb("VmRSS:") / 1024.0);
            std::fflush(stdout);
            report += 10.0;
        }
        if (t >= seconds) break;
        if (IsImageMoviePlaying(movie) == 0) {
            SeekImageMovie(movie, 0);
            StartImageMovie(movie, 1, 0);
        }
        SelectRenderTarget(BackBufferTarget);
        DrawImageStretched(0, 0, 1920, 1080, movie, 0);
        PresentFrame();
        ++frames;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        if (Clock::now() > next + std::chrono::milliseconds(100)) next = Clock::now();
    }
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("dropped %.1f a minute; %lld frames presented (%.1f a second)\n",
                double(player->DroppedFrames()) * 60.0 / t, frames, frames / t);
    ReleaseHandle(movie, 0);
    ShutdownPlatform();
    return 0;
}
