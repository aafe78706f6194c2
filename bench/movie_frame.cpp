// One 1080p movie frame from the decoder to a streaming texture: decoding, colour conversion
// to BGRA and the upload, for H.264 (FFmpeg) and Theora.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sound_media.h"
#include "platform/movie/movie_decoder.h"

namespace {

// Each iteration delivers one frame. It pulls items until a video frame arrives, converts that
// frame into the reused BGRA buffer, and uploads it to a streaming texture of the movie's size.
// The texture is ARGB8888, a packed format whose bytes lie in memory as B, G, R, A on a
// little-endian machine.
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
    // The hint has to be in place before SDL_Init, so that the window and renderer come up without
    // any display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_Init(SDL_INIT_VIDEO);
    // The window only hosts the renderer; its 64x64 size places no limit on the texture created
    // below.
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    const int w = decoder->Width();
    const int h = decoder->Height();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    // The buffer is allocated once, outside the timed loop, so allocation never counts towards a
    // frame's time.
    std::vector<std::uint8_t> bgra(kit::FrameBufferBytes(w, h));
    for (auto _ : state) {
        kit::MovieDecoder::Item item;
        // Every item other than Video and End is skipped. End rewinds to the start, so a short
        // movie keeps supplying frames however many iterations the library asks for.
        while ((item = decoder->Next()) != kit::MovieDecoder::Item::Video) {
            if (item == kit::MovieDecoder::Item::End) decoder->Seek(0);
        }
        // The same pitch is passed to the conversion and to the upload, so that SDL reads rows at
        // the stride they were written at.
        decoder->ConvertFrame(bgra.data(), kit::FramePitch(w));
        SDL_UpdateTexture(texture, nullptr, bgra.data(), kit::FramePitch(w));
    }
    // With kIsRate the iteration count is divided by the run's measured time, which makes the
    // counter frames per second.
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
    // An empty path short-circuits to nullptr without opening anything, and the error message
    // below depends on which case occurred.
    auto decoder = path.empty() ? nullptr : theora ? kit::OpenTheoraMovie(path, why) : kit::OpenFfmpegMovie(path, why);
    if (!decoder) {
        state.SkipWithError(path.empty() ? "no movie" : why.c_str());
        return;
    }
    const int w = decoder->Width();
    const int h = decoder->Height();
    std::vector<std::uint8_t> bgra(kit::FrameBufferBytes(w, h));
    kit::MovieDecoder::Item item;
    // The loop stops at the first video frame or at End, so it finishes even if no video item ever
    // arrives.
    while ((item = decoder->Next()) != kit::MovieDecoder::Item::Video && item != kit::MovieDecoder::Item::End) {
    }
    // Only the conversion is timed: the same decoded frame is converted on every iteration, with
    // no decoding inside the loop.
    for (auto _ : state) {
        decoder->ConvertFrame(bgra.data(), kit::FramePitch(w));
        benchmark::DoNotOptimize(bgra.data());
    }
}

void BM_H264_1080p_ConvertOnly(benchmark::State& state) { ConvertOnly(state, "movie_1080p.mp4", false); }
void BM_Theora_1080p_ConvertOnly(benchmark::State& state) { ConvertOnly(state, "movie_1080p.ogv", true); }
// The conversion benchmarks run for at least one second each; the frame-to-texture ones below run
// for at least two.
BENCHMARK(BM_H264_1080p_ConvertOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Theora_1080p_ConvertOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_H264_1080p_FrameToTexture(benchmark::State& state) { FrameToTexture(state, "movie_1080p.mp4", false); }
void BM_Theora_1080p_FrameToTexture(benchmark::State& state) { FrameToTexture(state, "movie_1080p.ogv", true); }
BENCHMARK(BM_H264_1080p_FrameToTexture)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Theora_1080p_FrameToTexture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
