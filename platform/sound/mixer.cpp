#include "platform/sound/mixer.h"

#include <algorithm>
#include <chrono>

namespace kit {

std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Mixer& GetMixer() {
    static Mixer* mixer = new Mixer;
    return *mixer;
}

SoundVoices::SoundVoices(std::shared_ptr<const Pcm> pcm, int voices)
    : pcm_(std::move(pcm)), voices_(static_cast<std::size_t>(std::max(voices, 1))) {}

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

void Mixer::Start(SoundVoices& sound, std::int64_t frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& v = sound.voices_[static_cast<std::size_t>(sound.next_)];
    v.playing = true;
    v.pos = std::clamp<std::int64_t>(frame, 0, sound.pcm_->Frames());
    v.frac = 0.0;
    v.startNs = MonotonicNs();
    v.firstMixNs = 0;
    sound.last_ = sound.next_;
    sound.next_ = (sound.next_ + 1) % static_cast<int>(sound.voices_.size());
}

void Mixer::Stop(SoundVoices& sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& v : sound.voices_) v.playing = false;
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
    if (rate > 0) rate_ = rate;
}

int Mixer::Rate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rate_;
}

namespace {

void MixVoice(const Pcm& pcm, float* out, int frames, double step, std::int64_t& pos, double& frac) {
    const std::int16_t* s = pcm.samples.data();
    const std::int64_t total = pcm.Frames();
    const int ch = pcm.channels;
    constexpr float kScale = 1.0f / 32768.0f;
    for (int i = 0; i < frames && pos < total; ++i) {
        const std::int64_t a = pos * ch;
        const std::int64_t b = (pos + 1 < total ? pos + 1 : pos) * ch;
        const float f = static_cast<float>(frac);
        const float l = s[a] + (s[b] - s[a]) * f;
        const float r = ch == 2 ? s[a + 1] + (s[b + 1] - s[a + 1]) * f : l;
        out[2 * i] += l * kScale;
        out[2 * i + 1] += r * kScale;
        frac += step;
        const auto whole = static_cast<std::int64_t>(frac);
        pos += whole;
        frac -= static_cast<double>(whole);
    }
}

}  // namespace

void Mixer::Render(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    const std::int64_t now = MonotonicNs();
    double blockStart;
    {
        std::lock_guard<std::mutex> clock(clockMutex_);
        blockStart = renderedMs_;
    }
    int rate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rate = rate_;
        for (auto& sound : sounds_) {
            const double step = double(sound->pcm_->rate) / rate;
            for (auto& v : sound->voices_) {
                if (!v.playing) continue;
                if (v.firstMixNs == 0) v.firstMixNs = now;
                MixVoice(*sound->pcm_, out, frames, step, v.pos, v.frac);
                if (v.pos >= sound->pcm_->Frames()) v.playing = false;
            }
        }
        for (auto& stream : streams_) stream->MixInto(out, frames, rate, blockStart);
    }
    for (int i = 0; i < 2 * frames; ++i) {
        const float v = out[i];
        out[i] = v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v == v ? v : 0.0f;
    }

    std::lock_guard<std::mutex> clock(clockMutex_);
    blockStartMs_ = blockStart;
    blockMs_ = frames * 1000.0 / rate;
    renderedMs_ = blockStart + blockMs_;
    blockNs_ = now;
}

double Mixer::ClockMs() const {
    std::lock_guard<std::mutex> clock(clockMutex_);
    if (blockNs_ == 0) return lastClock_;
    double since = (MonotonicNs() - blockNs_) / 1e6;
    double t = blockStartMs_ + std::clamp(since, 0.0, blockMs_);
    lastClock_ = std::max(lastClock_, t);
    return lastClock_;
}

}  // namespace kit
