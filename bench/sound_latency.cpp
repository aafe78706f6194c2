// From StartSoundPlayback to the first block the mixer renders with the new voice in it, on the
// audio driver SDL picks (SDL_AUDIODRIVER chooses; dummy when no device is there).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit.h"
#include "platform/sound/sound_test_hooks.h"

namespace {

std::string WriteClick() {
    // 10 ms of 16-bit mono silence at 44.1 kHz in a RIFF WAVE file.
    const int frames = 441;
    std::string d;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) d += char((v >> (8 * i)) & 0xFF);
    };
    d += "RIFF";
    put(36 + frames * 2, 4);
    d += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    d += "data";
    put(frames * 2, 4);
    d += std::string(frames * 2, '\0');
    std::string path = "/tmp/sorvik-bench-click.wav";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(d.data(), 1, d.size(), f);
    std::fclose(f);
    return path;
}

void BM_StartToFirstMixedSample(benchmark::State& state) {
    // The kit needs a window; without a display the offscreen driver gives one.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    SetAllowSecondInstance(1);
    SetRunWhileInactive(1);
    ConfigureDisplayMode(64, 48, 32, 60);
    if (InitializePlatform() != 0) {
        state.SkipWithError("the kit did not start");
        return;
    }
    SoundHandle h = LoadSoundFile(WriteClick().c_str(), 1, -1);
    std::vector<double> ms;
    for (auto _ : state) {
        StartSoundPlayback(h, 1, 1);
        std::int64_t ns;
        while ((ns = kit::sound_test::LastStartLatencyNs(h)) < 0) std::this_thread::yield();
        state.SetIterationTime(double(ns) * 1e-9);
        ms.push_back(double(ns) * 1e-6);
        // Start at random places within the device's period.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + std::rand() % 9000));
    }
    double worst = 0;
    for (double v : ms) worst = std::max(worst, v);
    state.counters["worst_ms"] = worst;
    ShutdownPlatform();
}
BENCHMARK(BM_StartToFirstMixedSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
