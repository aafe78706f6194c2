/*
 * Sums the voices of loaded sounds and the movie streams into float stereo blocks. It also keeps a
 * line from steady-clock time to output frames, so that sounds given a due time land on an exact
 * frame. Control calls and Render share their state under mutex_. The millisecond clock read by
 * ClockMs lives under clockMutex_, which Render takes only while mutex_ is not held. Each Render
 * fits the line to the block, mixes the due voices by copy or by linear stepping, lets the streams
 * add in, and passes the sum through the limiter.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/sound/resample.h"
#include "platform/sound/sound_state.h"

namespace kit {

std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Mixer& GetMixer() { return GetSoundState().mixer; }

// Always at least one voice. With no playable copy, the file's own data plays at its own rate.
SoundVoices::SoundVoices(std::shared_ptr<const Pcm> pcm, int voices, std::shared_ptr<const Pcm> playable)
    : pcm_(std::move(pcm)),
      play_(playable ? std::move(playable) : pcm_),
      voices_(static_cast<std::size_t>(std::max(voices, 1))) {}

// Example at 48000 Hz: release_ = 1 - exp(-1/2400) ≈ 0.000417. Each frame closes that share of the
// gap to 1, so about 63% of the gap is gone after 2400 frames.
void Limiter::SetRate(int rate) {
    gain_ = 1.0;
    // Back to full gain over about 50 ms.
    release_ = rate > 0 ? 1.0 - std::exp(-1.0 / (0.05 * rate)) : 0.0;
}

void Limiter::Process(float* stereo, int frames) {
    constexpr double kRoom = kCeiling - kKnee;
    for (int i = 0; i < frames; ++i) {
        float& l = stereo[2 * i];
        float& r = stereo[2 * i + 1];
        if (!(l == l)) l = 0.0f;  // NaN is silence
        if (!(r == r)) r = 0.0f;
        // Recovery runs before the peak test, so a loud frame is scaled by the gain it is checked
        // against. Snapping to exactly 1 lets frames below the knee pass bit for bit.
        if (gain_ < 1.0) {
            gain_ += release_ * (1.0 - gain_);
            if (gain_ > 1.0 - 1e-9) gain_ = 1.0;
        }
        const double peak = std::max(std::fabs(l), std::fabs(r));
        // Above the knee the frame may come out only as loud as a soft curve that reaches the
        // ceiling at infinity.
        if (peak * gain_ > kKnee) {
            // Example: a peak of 1.5 at gain 1 is allowed 0.97 + 0.02·tanh(26.5) ≈ 0.99, so the
            // gain drops at once to about 0.66.
            const double allowed = kKnee + kRoom * std::tanh((peak - kKnee) / kRoom);
            gain_ = std::min(gain_, allowed / peak);
        }
        if (gain_ < 1.0) {
            l = static_cast<float>(l * gain_);
            r = static_cast<float>(r * gain_);
        }
    }
}

void Mixer::AddSound(std::shared_ptr<SoundVoices> sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    sounds_.push_back(std::move(sound));
}

void Mixer::RemoveSound(const SoundVoices* sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(sounds_, [&](const auto& s) { return s.get() == sound; });
}

void Mixer::RemoveAllSounds() {
    std::lock_guard<std::mutex> lock(mutex_);
    sounds_.clear();
}

void Mixer::Start(SoundVoices& sound, std::int64_t frame, std::int64_t dueNs) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Voices are taken in turn. The next voice is reused even while it still plays, which restarts
    // it from the new position.
    auto& v = sound.voices_[static_cast<std::size_t>(sound.next_)];
    v.playing = true;
    // The frame counts at the file's rate; the playable sound may run at another.
    const Pcm& src = *sound.pcm_;
    const Pcm& play = *sound.play_;
    const std::int64_t at = std::clamp<std::int64_t>(frame, 0, src.Frames());
    // Maps the file-rate frame to the playable rate. Example: frame 22050 of a 44100 Hz file
    // played at 48000 Hz becomes 24000.
    v.pos = play.rate == src.rate || src.rate <= 0
                ? at
                : std::min(play.Frames(), static_cast<std::int64_t>(std::llround(double(at) * play.rate / src.rate)));
    // A start at or past the end leaves the voice at the playable end, so the first block that
    // mixes it stops it without a sound.
    if (at >= src.Frames()) v.pos = play.Frames();
    v.frac = 0.0;
    // Before the first block, FrameForDueNsLocked gives kAtOnce and the voice starts at the next
    // block. timed still holds the line while it plays.
    v.startAt = dueNs == kAtOnce ? kAtOnce : FrameForDueNsLocked(dueNs);
    v.timed = dueNs != kAtOnce;
    v.startNs = MonotonicNs();
    v.firstMixNs = 0;
    sound.last_ = sound.next_;
    sound.next_ = (sound.next_ + 1) % static_cast<int>(sound.voices_.size());
}

void Mixer::Stop(SoundVoices& sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& v : sound.voices_) v.playing = false;
}

// Resamples outside the lock, since conversion takes time. The new copy is installed only if no
// voice plays by then, because pos counts frames of the old copy.
void Mixer::Prepare(SoundVoices& sound) {
    int rate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rate = rate_;
        if (sound.play_->rate == rate) return;
    }
    auto converted = ResamplePcm(sound.pcm_, rate);
    if (!converted) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& v : sound.voices_) {
        if (v.playing) return;
    }
    sound.play_ = std::move(converted);
}

void Mixer::DropPendingStarts() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& sound : sounds_) {
        for (auto& v : sound->voices_) {
            // Only starts still waiting for their frame: Render resets startAt to kAtOnce once a
            // voice begins, and voices started at once already carry kAtOnce.
            if (v.playing && v.startAt != kAtOnce) v.playing = false;
        }
    }
}

void Mixer::SetLeadNs(std::int64_t lead) {
    std::lock_guard<std::mutex> lock(mutex_);
    leadNs_ = std::max<std::int64_t>(lead, 0);
}

std::int64_t Mixer::LeadNs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return leadNs_;
}

std::int64_t Mixer::FrameForDueNs(std::int64_t dueNs) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return FrameForDueNsLocked(dueNs);
}

std::int64_t Mixer::RenderedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rendered_;
}

void Mixer::ShiftTimeline(std::int64_t ns) {
    std::lock_guard<std::mutex> lock(mutex_);
    anchorNs_ += ns;
}

std::int64_t Mixer::FrameForDueNsLocked(std::int64_t dueNs) const {
    if (!mapped_) return kAtOnce;
    // Example: anchor frame 48000 at anchorNs T, rate 48000, lead 20 ms. A due time of T + 10 ms
    // maps to 48000 + 0.03·48000 = 49440.
    const double frame = anchorFrame_ + double(dueNs + leadNs_ - anchorNs_) * rate_ / 1e9;
    return static_cast<std::int64_t>(std::llround(frame));
}

// Blocks are asked for in bursts and with jitter; the line through them is their running
// average, at first over all blocks so far and then over the last two seconds or so, so that the
// device's own pace is followed. A block far off the line (the first one, a stall, a paused or
// restarted device) sets it anew. While a timed sound plays (the music, a clap) the line only
// runs on at the nominal rate: what is placed later must meet what plays already sample for
// sample, even when the device has fallen behind in between.
void Mixer::FollowOutput(std::int64_t blockStart, std::int64_t nowNs, int frames, bool held) {
    const double predicted = anchorFrame_ + double(nowNs - anchorNs_) * rate_ / 1e9;
    const double off = double(blockStart) - predicted;
    // Example at 48000 Hz with 512-frame blocks: jump is max(1024, 480) = 1024 frames.
    const double jump = std::max(2.0 * frames, 0.01 * rate_);
    if (mapped_ && held) {
        anchorFrame_ = predicted;
    } else if (!mapped_ || std::fabs(off) > jump) {
        anchorFrame_ = double(blockStart);
        follows_ = 1;
    } else {
        ++follows_;
        // The first blocks are averaged equally. From the 200th block on, each one moves the line
        // by a fixed 0.5% of its error.
        const double weight = std::max(1.0 / double(follows_), 0.005);
        anchorFrame_ = predicted + weight * off;
    }
    anchorNs_ = nowNs;
    mapped_ = true;
}

int Mixer::PlayingVoices(const SoundVoices& sound) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(sound.voices_.begin(), sound.voices_.end(), [](const auto& v) { return v.playing; }));
}

std::int64_t Mixer::LastStartLatencyNs(const SoundVoices& sound) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sound.last_ < 0) return -1;
    const auto& v = sound.voices_[static_cast<std::size_t>(sound.last_)];
    return v.firstMixNs == 0 ? -1 : v.firstMixNs - v.startNs;
}

void Mixer::AddStream(std::shared_ptr<MixStream> stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    streams_.push_back(std::move(stream));
}

void Mixer::RemoveStream(const MixStream* stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(streams_, [&](const auto& s) { return s.get() == stream; });
}

void Mixer::SetRate(int rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A rate of zero or less, or the same rate, keeps the line. A new rate drops it, because its
    // frame numbers no longer match.
    if (rate > 0 && rate != rate_) {
        rate_ = rate;
        mapped_ = false;
    }
    // A new output starts from a quiet limiter.
    limiter_.SetRate(rate_);
}

int Mixer::Rate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rate_;
}

namespace {

// The playable sound at the output rate: sample for sample.
void CopyVoice(const Pcm& pcm, float* out, int frames, std::int64_t& pos) {
    const std::int16_t* s = pcm.samples.data();
    // n goes negative when pos is past the end. The loops then do nothing, and pos is never moved
    // back.
    const std::int64_t n = std::min<std::int64_t>(frames, pcm.Frames() - pos);
    constexpr float kScale = 1.0f / 32768.0f;
    if (pcm.channels == 2) {
        for (std::int64_t i = 0; i < n; ++i) {
            out[2 * i] += s[2 * (pos + i)] * kScale;
            out[2 * i + 1] += s[2 * (pos + i) + 1] * kScale;
        }
    } else {
        for (std::int64_t i = 0; i < n; ++i) {
            const float v = s[pos + i] * kScale;
            out[2 * i] += v;
            out[2 * i + 1] += v;
        }
    }
    pos += std::max<std::int64_t>(n, 0);
}

// Only while the output rate has changed since the sound was converted (and until its next
// start converts it again): straight lines between samples.
void StepVoice(const Pcm& pcm, float* out, int frames, double step, std::int64_t& pos, double& frac) {
    const std::int16_t* s = pcm.samples.data();
    const std::int64_t total = pcm.Frames();
    const int ch = pcm.channels;
    constexpr float kScale = 1.0f / 32768.0f;
    for (int i = 0; i < frames && pos < total; ++i) {
        const std::int64_t a = pos * ch;
        // The last frame pairs with itself, so the final sample is held instead of reading past
        // the end.
        const std::int64_t b = (pos + 1 < total ? pos + 1 : pos) * ch;
        const float f = static_cast<float>(frac);
        const float l = s[a] + (s[b] - s[a]) * f;
        const float r = ch == 2 ? s[a + 1] + (s[b + 1] - s[a + 1]) * f : l;
        out[2 * i] += l * kScale;
        out[2 * i + 1] += r * kScale;
        // Example: step 44100/48000 ≈ 0.919. From frac 0.5, frac becomes 1.419, pos advances by 1
        // and frac keeps 0.419.
        frac += step;
        const auto whole = static_cast<std::int64_t>(frac);
        pos += whole;
        frac -= static_cast<double>(whole);
    }
}

}  // namespace

void Mixer::Render(float* out, int frames) { Render(out, frames, MonotonicNs()); }

void Mixer::Render(float* out, int frames, std::int64_t now) {
    std::fill(out, out + 2 * frames, 0.0f);
    double blockStart;
    {
        std::lock_guard<std::mutex> clock(clockMutex_);
        // Read under the clock lock alone, before mutex_ is taken, so the two locks are never held
        // together and ClockMs never waits on a mix.
        blockStart = renderedMs_;
    }
    int rate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rate = rate_;
        const std::int64_t first = rendered_;
        bool held = false;
        for (const auto& sound : sounds_) {
            // True while any voice placed by a due time plays, including one whose frame has not
            // come yet.
            for (const auto& v : sound->voices_) held |= v.playing && v.timed;
        }
        FollowOutput(first, now, frames, held);
        for (auto& sound : sounds_) {
            const Pcm& play = *sound->play_;
            for (auto& v : sound->voices_) {
                if (!v.playing) continue;
                std::int64_t skip = 0;
                if (v.startAt != kAtOnce) {
                    if (v.startAt >= first + frames) continue;  // not due in this block
                    // Example: startAt 1100 in a block starting at 1024 skips 76 frames. A start
                    // already passed gives skip 0, so a late voice begins at the block's first
                    // frame.
                    skip = std::max<std::int64_t>(v.startAt - first, 0);
                    // Cleared so that later blocks mix the voice from their first frame.
                    v.startAt = kAtOnce;
                }
                if (v.firstMixNs == 0) v.firstMixNs = now;
                float* at = out + 2 * skip;
                const int n = frames - static_cast<int>(skip);
                // The rates differ only until Prepare converts the sound again. The step passed on
                // is source frames per output frame.
                if (play.rate == rate) {
                    CopyVoice(play, at, n, v.pos);
                } else {
                    StepVoice(play, at, n, double(play.rate) / rate, v.pos, v.frac);
                }
                if (v.pos >= play.Frames()) v.playing = false;
            }
        }
        // Streams get this block's start on the millisecond clock and add in after the voices, so
        // the limiter sees the whole sum.
        for (auto& stream : streams_) stream->MixInto(out, frames, rate, blockStart);
        limiter_.Process(out, frames);
        rendered_ = first + frames;
    }

    std::lock_guard<std::mutex> clock(clockMutex_);
    blockStartMs_ = blockStart;
    // Example: 512 frames at 48000 Hz last about 10.67 ms.
    blockMs_ = frames * 1000.0 / rate;
    renderedMs_ = blockStart + blockMs_;
    blockNs_ = now;
}

double Mixer::ClockMs() const {
    std::lock_guard<std::mutex> clock(clockMutex_);
    // Before any block, the clock stays at its last value, which starts at zero.
    if (blockNs_ == 0) return lastClock_;
    double since = (MonotonicNs() - blockNs_) / 1e6;
    // Wall time since the block is capped at the block's length, so the clock cannot run past what
    // is rendered. lastClock_ keeps it from stepping back when a new block starts earlier than the
    // extrapolation had reached.
    double t = blockStartMs_ + std::clamp(since, 0.0, blockMs_);
    lastClock_ = std::max(lastClock_, t);
    return lastClock_;
}

}  // namespace kit
