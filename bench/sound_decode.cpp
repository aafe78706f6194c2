// Decoding a 3-minute Ogg Vorbis song whole into memory, against the time it plays.
#include <benchmark/benchmark.h>

#include "bench/sound_media.h"
#include "platform/sound/sound_decode.h"

namespace {

void BM_DecodeVorbisSong(benchmark::State& state) {
    std::string path = BenchMedia("song_3min.ogg");
    if (path.empty()) {
        state.SkipWithError("no song: tools/media/make_bench_media.sh needs ffmpeg");
        return;
    }
    double playSeconds = 0;
    for (auto _ : state) {
        kit::SoundDecodeResult r = kit::DecodeSoundFile(path);
        if (!r.pcm) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        playSeconds = double(r.pcm->Frames()) / r.pcm->rate;
        benchmark::DoNotOptimize(r.pcm->samples.data());
    }
    state.counters["play_s"] = playSeconds;
    // How many times faster than it plays: play length over decode time.
    state.counters["x_realtime"] =
        benchmark::Counter(playSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeVorbisSong)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
