// The movie open path and a few decoded and converted frames and sound blocks, within a bound of
// items and of time per input.
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/movie/movie_decoder.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "input.mov");
    std::string why;
    std::unique_ptr<kit::MovieDecoder> decoder = kit::OpenMovieDecoder(path, why);
    if (!decoder) return 0;
    const int w = decoder->Width();
    const int h = decoder->Height();
    std::vector<std::uint8_t> bgra(kit::FrameBufferBytes(w, h));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int frames = 0;
    for (int items = 0; items < 400 && frames < 6 && std::chrono::steady_clock::now() < deadline; ++items) {
        const kit::MovieDecoder::Item item = decoder->Next();
        if (item == kit::MovieDecoder::Item::End) break;
        if (item == kit::MovieDecoder::Item::Video) {
            decoder->ConvertFrame(bgra.data(), kit::FramePitch(w));
            ++frames;
        } else {
            std::int64_t first = 0;
            const std::vector<float>& samples = decoder->Samples(&first);
            if (first < -kit::kMaxSoundFrame || first > kit::kMaxSoundFrame || samples.size() % 2 != 0)
                __builtin_trap();
        }
    }
    if (frames > 0) decoder->Seek(0);
    return 0;
}
