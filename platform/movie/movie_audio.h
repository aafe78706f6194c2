// A movie's sound on its way to the mixer: blocks of stereo samples stamped with their place in
// the movie, played at the movie clock's time (late samples are skipped, gaps are silent).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/movie/movie_clock.h"
#include "platform/sound/mixer.h"

namespace kit {

class MovieAudio : public MixStream {
public:
    MovieAudio(int rate, const MovieClock& clock) : rate_(rate), clock_(clock) {}
    int Rate() const { return rate_; }
    // Stereo frames, the first at `firstFrame` (movie time at this rate). Beyond the hard cap
    // the oldest give way.
    void Push(std::int64_t firstFrame, const float* stereo, std::size_t frames);
    void Clear();
    bool Full() const;  // about a second is waiting
    void MixInto(float* out, int frames, int rate, double blockStartMs) override;

private:
    struct Block {
        std::int64_t first;
        std::vector<float> lr;
        std::int64_t Frames() const { return std::int64_t(lr.size() / 2); }
    };
    const int rate_;
    const MovieClock& clock_;
    mutable std::mutex mutex_;
    std::deque<Block> blocks_;
    std::int64_t buffered_ = 0;
    double readPos_ = 0.0;  // in frames at rate_
    bool aligned_ = false;
};

}  // namespace kit
