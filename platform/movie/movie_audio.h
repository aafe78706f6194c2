// A movie's sound on its way to the mixer: blocks of stereo samples stamped with their place in
// the movie, played at the movie clock's time (late samples are skipped, gaps are silent). The
// sound is brought to the mixer's rate as it arrives, by the band-limited converter.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/movie/movie_clock.h"
#include "platform/sound/mixer.h"
#include "platform/sound/resample.h"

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
        std::int64_t first;  // at outRate_
        std::vector<float> lr;
        std::int64_t Frames() const { return std::int64_t(lr.size() / 2); }
    };
    const int rate_;
    const MovieClock& clock_;
    mutable std::mutex mutex_;
    std::deque<Block> blocks_;
    std::int64_t buffered_ = 0;  // at outRate_
    double readPos_ = 0.0;       // at outRate_
    bool aligned_ = false;

    // Only the pushing thread touches the converter; the stamps it makes are guarded above.
    StreamResampler converter_;
    int outRate_ = 0;
    std::int64_t nextIn_ = -1;  // the input frame that continues the stretch being converted
    std::int64_t outBase_ = 0;  // the stretch's first output frame
    std::int64_t outMade_ = 0;  // output frames of the stretch so far
    std::vector<float> scratch_;
    bool restart_ = true;  // set by Clear: the next push starts a new stretch
};

}  // namespace kit
