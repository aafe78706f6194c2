// Our own mixer: the voices of loaded sounds and the sound of movies, resampled to the output
// rate and summed. Whoever drives the output (the SDL callback, the silent clock, a test) calls
// Render; everything else is called from the kit's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/pcm.h"

namespace kit {

// A source of sound fed while it plays (a movie's sound).
class MixStream {
public:
    virtual ~MixStream() = default;
    // Adds `frames` stereo frames at `rate` into `out`; `blockStartMs` is the mixer clock at the
    // block's first frame. Called with the mixer's lock held: take only leaf locks.
    virtual void MixInto(float* out, int frames, int rate, double blockStartMs) = 0;
};

// The voices of one loaded sound. They play in turn, so a sound started again while it still
// plays overlaps itself.
class SoundVoices {
public:
    SoundVoices(std::shared_ptr<const Pcm> pcm, int voices);
    const Pcm& Data() const { return *pcm_; }

private:
    friend class Mixer;
    struct Voice {
        bool playing = false;
        std::int64_t pos = 0;  // frame of the sound at the file's rate
        double frac = 0.0;
        std::int64_t startNs = 0;
        std::int64_t firstMixNs = 0;
    };
    std::shared_ptr<const Pcm> pcm_;
    std::vector<Voice> voices_;
    int next_ = 0;
    int last_ = -1;
};

class Mixer {
public:
    void AddSound(std::shared_ptr<SoundVoices> sound);
    void RemoveSound(const SoundVoices* sound);
    void RemoveAllSounds();
    // Starts the next voice in turn at `frame` (clamped into the sound).
    void Start(SoundVoices& sound, std::int64_t frame);
    void Stop(SoundVoices& sound);
    int PlayingVoices(const SoundVoices& sound) const;
    // Nanoseconds from the sound's latest start to the first block that mixed it; -1 until then.
    std::int64_t LastStartLatencyNs(const SoundVoices& sound) const;

    void AddStream(std::shared_ptr<MixStream> stream);
    void RemoveStream(const MixStream* stream);

    void SetRate(int rate);
    int Rate() const;
    // Writes `frames` stereo frames of everything that plays, clamped to [-1, 1].
    void Render(float* out, int frames);
    // Milliseconds of output so far: the start of the last block plus the wall time since it
    // was rendered, at most one block. Never goes back.
    double ClockMs() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SoundVoices>> sounds_;
    std::vector<std::shared_ptr<MixStream>> streams_;
    int rate_ = 48000;

    mutable std::mutex clockMutex_;
    double renderedMs_ = 0.0;    // everything rendered, the last block included
    double blockStartMs_ = 0.0;  // where the last block began
    double blockMs_ = 0.0;
    std::int64_t blockNs_ = 0;  // when it was rendered
    mutable double lastClock_ = 0.0;
};

// The kit's one mixer (never destroyed: the audio thread may outlive static destruction).
Mixer& GetMixer();

// A monotonic clock in nanoseconds.
std::int64_t MonotonicNs();

}  // namespace kit
