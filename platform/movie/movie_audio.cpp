#include "platform/movie/movie_audio.h"

#include <cmath>

namespace kit {

void MovieAudio::Push(std::int64_t firstFrame, const float* stereo, std::size_t frames) {
    if (frames == 0) return;
    const int outRate = GetMixer().Rate();
    bool restart;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        restart = restart_ || firstFrame != nextIn_ || outRate != outRate_;
        restart_ = false;
        outRate_ = outRate;
    }
    // A jump in the movie's time (a seek, a loop, a skipped packet) starts a new stretch, whose
    // first output frame is stamped from the movie time.
    if (restart) {
        converter_.Reset(rate_, outRate_);
        outBase_ = static_cast<std::int64_t>(std::llround(double(firstFrame) * outRate_ / rate_));
        outMade_ = 0;
    }
    nextIn_ = firstFrame + std::int64_t(frames);
    scratch_.clear();
    converter_.Convert(stereo, static_cast<int>(frames), scratch_);
    if (scratch_.empty()) return;
    Block block{outBase_ + outMade_, scratch_};
    outMade_ += block.Frames();

    std::lock_guard<std::mutex> lock(mutex_);
    buffered_ += block.Frames();
    blocks_.push_back(std::move(block));
    while (buffered_ > 3 * std::int64_t(outRate_) && blocks_.size() > 1) {
        buffered_ -= blocks_.front().Frames();
        blocks_.pop_front();
    }
}

void MovieAudio::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.clear();
    buffered_ = 0;
    aligned_ = false;
    restart_ = true;
}

bool MovieAudio::Full() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffered_ >= (outRate_ > 0 ? outRate_ : rate_);
}

void MovieAudio::MixInto(float* out, int frames, int rate, double blockStartMs) {
    if (!clock_.Running()) {
        std::lock_guard<std::mutex> lock(mutex_);
        aligned_ = false;
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (blocks_.empty() || outRate_ <= 0) {
        aligned_ = false;
        return;
    }
    // Blocks were made at the mixer's rate; should that have changed since, they are stepped
    // through at the new one.
    const double expected = std::round(clock_.AtMixerMs(blockStartMs) * outRate_ / 1000.0);
    // Follow the clock; small differences are left alone so the sound does not crackle.
    if (!aligned_ || std::fabs(readPos_ - expected) > 0.06 * outRate_) readPos_ = expected;
    aligned_ = true;
    const double step = double(outRate_) / rate;
    for (int i = 0; i < frames; ++i, readPos_ += step) {
        const auto p = static_cast<std::int64_t>(std::floor(readPos_));
        while (!blocks_.empty() && blocks_.front().first + blocks_.front().Frames() <= p) {
            buffered_ -= blocks_.front().Frames();
            blocks_.pop_front();
        }
        if (blocks_.empty() || blocks_.front().first > p) continue;
        const Block& b = blocks_.front();
        const std::int64_t k = p - b.first;
        out[2 * i] += b.lr[2 * k];
        out[2 * i + 1] += b.lr[2 * k + 1];
    }
}

}  // namespace kit
