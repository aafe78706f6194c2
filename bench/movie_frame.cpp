// One 1080p movie frame from the decoder to a streaming texture: decoding, colour conversion
// to BGRA and the upload, for H.264 (FFmpeg) and Theora.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sound_media.h"
#include "platform/movie/frame_stretch.h"
#include "platform/movie/movie_decoder.h"

namespace {

void FrameToTexture(benchmark::State& state, const char* file, bool theora) {
    std::string path = BenchMedia(file);
    if (path.empty()) {
        state.SkipWithError("no movie: tools/media/make_bench_media.sh needs ffmpeg");
        return;
    }
    std::string why;
    auto decoder = theora ? kit::OpenTheoraMovie(path, why) : kit::OpenFfmpegMovie(path, why);
    if (!decoder) {
        state.SkipWithError(why.c_str());
        return;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    const int w = decoder->Width();
    const int h = decoder->Height();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    std::vector<std::uint8_t> bgra(kit::FrameBufferBytes(w, h));
    for (auto _ : state) {
        kit::MovieDecoder::Item item;
        while ((item = decoder->Next()) != kit::MovieDecoder::Item::Video) {
            if (item == kit::MovieDecoder::Item::End) decoder->Seek(0);
        }
        decoder->ConvertFrame(bgra.data(), kit::FramePitch(w));
        SDL_UpdateTexture(texture, nullptr, bgra.data(), kit::FramePitch(w));
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// The colour conversion alone, of one decoded 1080p frame again and again.
void ConvertOnly(benchmark::State& state, const char* file, bool theora) {
    std::string path = BenchMedia(file);
    std::string why;
    auto decoder = path.empty() ? nullptr : theora ? kit::OpenTheoraMovie(path, why) : kit::OpenFfmpegMovie(path, why);
    if (!decoder) {
        state.SkipWithError(path.empty() ? "no movie" : why.c_str());
        return;
    }
    const int w = decoder->Width();
    const int h = decoder->Height();
    std::vector<std::uint8_t> bgra(kit::FrameBufferBytes(w, h));
    kit::MovieDecoder::Item item;
    while ((item = decoder->Next()) != kit::MovieDecoder::Item::Video && item != kit::MovieDecoder::Item::End) {
    }
    for (auto _ : state) {
        decoder->ConvertFrame(bgra.data(), kit::FramePitch(w));
        benchmark::DoNotOptimize(bgra.data());
    }
}

void BM_H264_1080p_ConvertOnly(benchmark::State& state) { ConvertOnly(state, "movie_1080p.mp4", false); }
void BM_Theora_1080p_ConvertOnly(benchmark::State& state) { ConvertOnly(state, "movie_1080p.ogv", true); }
BENCHMARK(BM_H264_1080p_ConvertOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Theora_1080p_ConvertOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_H264_1080p_FrameToTexture(benchmark::State& state) { FrameToTexture(state, "movie_1080p.mp4", false); }
void BM_Theora_1080p_FrameToTexture(benchmark::State& state) { FrameToTexture(state, "movie_1080p.ogv", true); }
BENCHMARK(BM_H264_1080p_FrameToTexture)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Theora_1080p_FrameToTexture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The stretch a movie's thread does for each frame of a 640x360 movie drawn over a 1080p
// window (as the demo's is): what the frame that shows it no longer does.
void BM_StretchAhead_360pTo1080p(benchmark::State& state) {
    const SDL_ScaleMode mode = state.range(0) != 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    std::vector<std::uint8_t> from(kit::FrameBufferBytes(640, 360));
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    std::vector<std::uint8_t> to(kit::FrameBufferBytes(1920, 1080));
    for (auto _ : state) {
        kit::StretchFrame(from.data(), kit::FramePitch(640), 640, 360, to.data(), kit::FramePitch(1920), 1920, 1080,
                          mode);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetLabel(mode == SDL_ScaleModeLinear ? "smooth" : "nearest");
}
BENCHMARK(BM_StretchAhead_360pTo1080p)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
