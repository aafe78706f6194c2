// Every sound decoder (WAVE, Ogg Vorbis, Opus, FFmpeg), chosen by the first bytes as for a file.
#include <cstdint>

#include "platform/sound/sound_decode.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "input.snd");
    kit::DecodeLimits limits;
    limits.maxSamples = std::int64_t(8) << 20;  // a fuzzer's inputs need not be long
    kit::SoundDecodeResult result = kit::DecodeSoundFile(path, limits);
    if (result.pcm && std::int64_t(result.pcm->samples.size()) > limits.maxSamples) __builtin_trap();
    return 0;
}
