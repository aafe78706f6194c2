// A sound decoded whole into memory: 16-bit samples, mono or stereo, at the file's own rate.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct Pcm {
    int rate = 0;
    int channels = 0;                   // 1 or 2
    std::vector<std::int16_t> samples;  // interleaved
    std::int64_t Frames() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
};

}  // namespace kit
