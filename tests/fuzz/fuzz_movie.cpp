// The movie open path and a few decoded and converted frames and sound blocks, within a bound of
// items and of time per input.
#include <algorithm>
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
    // Converted no larger than a window, as the program draws it, and alternately smaller.
    const int w = std::min(decoder->Width(), 1280);
    const int h = std::min(decoder->Height(), 720);
    std::vector<std::uint8_t> bgra(kit::FrameBufferBytes(w, h));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int frames = 0;
    for (int items = 0; items < 400 && frames < 6 && std::chrono::steady_clock::now() < deadline; ++items) {
        const kit::MovieDecoder::Item item = decoder->Next();
        if (item == kit::MovieDecoder::Item::End) break;
        if (item == kit::MovieDecoder::Item::Video) {
            const int div = frames % 2 == 0 ? 1 : 4;
            decoder->ConvertFrameTo(bgra.data(), kit::FramePitch(w), std::max(w / div, 1), std::max(h / div, 1));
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
