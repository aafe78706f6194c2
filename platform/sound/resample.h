// Band-limited rate conversion, so that what reaches the output holds no false tones folded
// back from above half the rate. Output frame k is the input at the time k / outRate: the first
// frames of both line up, and start positions stay where they were.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/pcm.h"

struct SwrContext;

namespace kit {

// The whole sound at `outRate`; the same samples when the rate already matches. Null when the
// converter could not be set up.
std::shared_ptr<const Pcm> ResamplePcm(std::shared_ptr<const Pcm> in, int outRate);

// Stereo float sound converted as it arrives (a movie's sound). Reset starts a fresh stretch of
// sound, whose first output frame lines up with the first input frame after it.
class StreamResampler {
public:
    StreamResampler() = default;
    ~StreamResampler();
    StreamResampler(const StreamResampler&) = delete;
    StreamResampler& operator=(const StreamResampler&) = delete;

    // False when the converter could not be set up; the sound then passes unconverted.
    bool Reset(int inRate, int outRate);
    // Appends to `out` the stereo frames that `frames` more input frames complete.
    void Convert(const float* stereo, int frames, std::vector<float>& out);
    int InRate() const { return inRate_; }
    int OutRate() const { return outRate_; }

private:
    SwrContext* swr_ = nullptr;
    int inRate_ = 0;
    int outRate_ = 0;
    std::int64_t in_ = 0;   // input frames since Reset
    std::int64_t out_ = 0;  // output frames since Reset
};

}  // namespace kit
