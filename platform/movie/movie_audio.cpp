#include "platform/movie/movie_audio.h"

#include <cmath>

namespace kit {

void MovieAudio::Push(std::int64_t firstFrame, const float* stereo, std::size_t frames) {
    if (frames == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.push_back(Block{firstFrame, std::vector<float>(stereo, stereo + 2 * frames)});
    buffered_ += std::int64_t(frames);
    while (buffered_ > 3 * std::int64_t(rate_) && blocks_.size() > 1) {
        buffered_ -= blocks_.front().Frames();
        blocks_.pop_front();
    }
}

void MovieAudio::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.clear();
    buffered_ = 0;
    aligned_ = false;
}

bool MovieAudio::Full() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffered_ >= rate_;
}

void MovieAudio::MixInto(float* out, int frames, int rate, double blockStartMs) {
    if (!clock_.Running()) {
        std::lock_guard<std::mutex> lock(mutex_);
        aligned_ = false;
        return;
    }
    const double expected = clock_.AtMixerMs(blockStartMs) * rate_ / 1000.0;
    std::lock_guard<std::mutex> lock(mutex_);
    // Follow the clock; small differences are left alone so the sound does not crackle.
    if (!aligned_ || std::fabs(readPos_ - expected) > 0.06 * rate_) readPos_ = expected;
    aligned_ = true;
    const double step = double(rate_) / rate;
    for (int i = 0; i < frames; ++i, readPos_ += step) {
        const auto p = static_cast<std::int64_t>(readPos_);
        while (!blocks_.empty() && blocks_.front().first + blocks_.front().Frames() <= p) {
            buffered_ -= blocks_.front().Frames();
            blocks_.pop_front();
        }
        if (blocks_.empty() || blocks_.front().first > p) continue;
        const Block& b = blocks_.front();
        const std::int64_t k = p - b.first;
        const std::int64_t k1 = k + 1 < b.Frames() ? k + 1 : k;
        const float f = static_cast<float>(readPos_ - double(p));
        out[2 * i] += b.lr[2 * k] + (b.lr[2 * k1] - b.lr[2 * k]) * f;
        out[2 * i + 1] += b.lr[2 * k + 1] + (b.lr[2 * k1 + 1] - b.lr[2 * k + 1]) * f;
    }
}

}  // namespace kit
