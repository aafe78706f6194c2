// Our own mixer: the voices of loaded sounds and the sound of movies, resampled to the output
// rate and summed. Whoever drives the output (the SDL callback, the silent clock, a test) calls
// Render; everything else is called from the kit's thread.
#pragma once

#include <climits>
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
    // `playable`: the same sound at the output rate (null: made from `pcm` here).
    SoundVoices(std::shared_ptr<const Pcm> pcm, int voices, std::shared_ptr<const Pcm> playable = nullptr);
    const Pcm& Data() const { return *pcm_; }

private:
    friend class Mixer;
    struct Voice {
        bool playing = false;
        std::int64_t pos = 0;      // frame of the playable sound
        double frac = 0.0;         // only while the output rate differs from the playable sound's
        std::int64_t startAt = 0;  // output frame of its first sample; kAtOnce: the next block
        bool timed = false;        // placed by a due time: holds the timeline while it plays
        std::int64_t startNs = 0;
        std::int64_t firstMixNs = 0;
    };
    std::shared_ptr<const Pcm> pcm_;
    std::shared_ptr<const Pcm> play_;
    std::vector<Voice> voices_;
    int next_ = 0;
    int last_ = -1;
};

// Keeps the mix below full scale where voices pile up, and leaves it bit for bit alone below
// the knee: the gain follows the loudest frame at once and comes back slowly.
class Limiter {
public:
    static constexpr float kKnee = 0.97f;     // below this nothing changes
    static constexpr float kCeiling = 0.99f;  // nothing leaves above this
    void SetRate(int rate);
    void Process(float* stereo, int frames);

private:
    double gain_ = 1.0;     // double: the last steps back to 1 are below a float's resolution
    double release_ = 0.0;  // of the way back to 1 per frame
};

class Mixer {
public:
    Mixer() { limiter_.SetRate(rate_); }
    void AddSound(std::shared_ptr<SoundVoices> sound);
    void RemoveSound(const SoundVoices* sound);
    void RemoveAllSounds();
    // Starts the next voice in turn at `frame` of the sound's own rate (clamped into the sound):
    // at once, or, with `dueNs` (MonotonicNs' scale), on the output frame that timeline maps it to.
    void Start(SoundVoices& sound, std::int64_t frame, std::int64_t dueNs = kAtOnce);
    void Stop(SoundVoices& sound);
    // Converts the sound again when the output rate has changed since (only while it is silent).
    void Prepare(SoundVoices& sound);
    // Drops every start given a due time that has not begun to sound.
    void DropPendingStarts();
    static constexpr std::int64_t kAtOnce = INT64_MIN;

    // The output's sample timeline: output frame = frames rendered before the block that plays it.
    // A due time maps to a frame `lead` after the one being rendered at that time, so that what
    // is asked for a moment that has just passed still lands on its own frame.
    void SetLeadNs(std::int64_t lead);
    std::int64_t LeadNs() const;
    // The output frame a due time (MonotonicNs' scale) is placed on; kAtOnce before any block.
    std::int64_t FrameForDueNs(std::int64_t dueNs) const;
    std::int64_t RenderedFrames() const;
    // The output stood still for `ns` (a pause): the timeline moves on by as much, so that what
    // is placed after it still meets what played before it.
    void ShiftTimeline(std::int64_t ns);
    int PlayingVoices(const SoundVoices& sound) const;
    // Nanoseconds from the sound's latest start to the first block that mixed it; -1 until then.
    std::int64_t LastStartLatencyNs(const SoundVoices& sound) const;

    void AddStream(std::shared_ptr<MixStream> stream);
    void RemoveStream(const MixStream* stream);

    void SetRate(int rate);
    int Rate() const;
    // Writes `frames` stereo frames of everything that plays, summed in float and kept below
    // full scale by the limiter.
    void Render(float* out, int frames);
    // The same, as if rendered at `nowNs` (MonotonicNs' scale).
    void Render(float* out, int frames, std::int64_t nowNs);
    // Milliseconds of output so far: the start of the last block plus the wall time since it
    // was rendered, at most one block. Never goes back.
    double ClockMs() const;

private:
    std::int64_t FrameForDueNsLocked(std::int64_t dueNs) const;
    void FollowOutput(std::int64_t blockStart, std::int64_t nowNs, int frames, bool held);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SoundVoices>> sounds_;
    std::vector<std::shared_ptr<MixStream>> streams_;
    int rate_ = 48000;
    Limiter limiter_;
    std::int64_t rendered_ = 0;  // output frames so far
    // The line from steady time to output frame, fitted to the blocks as they are rendered.
    bool mapped_ = false;
    double anchorFrame_ = 0.0;
    std::int64_t anchorNs_ = 0;
    std::int64_t follows_ = 0;  // blocks averaged since the line was last set
    std::int64_t leadNs_ = 0;

    mutable std::mutex clockMutex_;
    double renderedMs_ = 0.0;    // everything rendered, the last block included
    double blockStartMs_ = 0.0;  // where the last block began
    double blockMs_ = 0.0;
    std::int64_t blockNs_ = 0;  // when it was rendered
    mutable double lastClock_ = 0.0;
};

// The kit's one mixer, part of the sound state (sound_state.h).
Mixer& GetMixer();

// A monotonic clock in nanoseconds.
std::int64_t MonotonicNs();

}  // namespace kit
