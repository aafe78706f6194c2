// The kit's sound operations: handles over decoded sounds whose voices the mixer plays.
#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/handles.h"
#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"
#include "platform/files/path.h"
#include "platform/kit.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"
#include "platform/sound/resample.h"
#include "platform/sound/sound_decode.h"
#include "platform/sound/sound_state.h"
#include "platform/sound/sound_test_hooks.h"

namespace kit {
namespace {

// More voices than this buy nothing audible and only cost mixing time.
constexpr int kMaxVoices = 64;
// The rate at which SetSoundSamplePosition counts.
constexpr std::int64_t kPositionRate = 44100;

HandleTable<SoundEntry>& Sounds() { return GetSoundState().sounds; }

}  // namespace

SoundState& GetSoundState() {
    static SoundState* state = new SoundState;
    return *state;
}

void SoundsReleaseAll() {
    Sounds().Clear();
    GetMixer().RemoveAllSounds();
}

void ResetSoundState() {
    SoundsReleaseAll();
    AudioOutput& o = GetSoundState().output;
    std::lock_guard<std::mutex> lock(o.mutex);
    o.paused = false;
    o.pausedAtNs = 0;
    o.silentPaused = false;
}

int ReleaseSound(int handle) {
    SoundEntry* e = Sounds().Get(handle);
    if (e == nullptr) return -1;
    GetMixer().RemoveSound(e->voices.get());
    Sounds().Remove(handle);
    return 0;
}

}  // namespace kit

SoundHandle LoadSoundFile(const char* path, int buffers, int) {
    kit::WaitWhileInactive();
    if (path == nullptr) {
        kit::Log("Sound load failed: no file name given");
        return -1;
    }
    kit::SoundDecodeResult result = kit::DecodeSoundFile(kit::ResolvePath(path));
    if (!result.pcm) {
        kit::Log("Sound load failed: %s (%s)", path, result.error.c_str());
        return -1;
    }
    int voices = buffers < 1 ? 1 : buffers > kit::kMaxVoices ? kit::kMaxVoices : buffers;
    auto entry = std::make_unique<kit::SoundEntry>();
    // Brought to the output rate here, once, so that the mixer only adds samples.
    std::shared_ptr<const kit::Pcm> decoded = std::move(result.pcm);
    std::shared_ptr<const kit::Pcm> playable = kit::ResamplePcm(decoded, kit::GetMixer().Rate());
    if (!playable) {
        kit::Log("Sound load failed: %s (its rate %d Hz could not be converted)", path, decoded->rate);
        return -1;
    }
    entry->voices = std::make_shared<kit::SoundVoices>(std::move(decoded), voices, std::move(playable));
    auto shared = entry->voices;
    int handle = kit::Sounds().Add(std::move(entry));
    if (handle < 0) {
        kit::Log("Sound load failed: %s (no handles left)", path);
        return -1;
    }
    kit::GetMixer().AddSound(std::move(shared));
    return handle;
}

int StartSoundPlayback(SoundHandle sound, int, int fromStart) {
    kit::WaitWhileInactive();
    kit::SoundEntry* e = kit::Sounds().Get(sound);
    if (e == nullptr) return -1;
    kit::AudioEnsureRunning();
    kit::GetMixer().Prepare(*e->voices);
    const std::int64_t due = e->timed ? kit::ClockMsToMonotonicNs(e->dueMs) : kit::Mixer::kAtOnce;
    e->timed = false;
    kit::GetMixer().Start(*e->voices, fromStart != 0 ? 0 : e->startFrame, due);
    return 0;
}

int SetSoundStartTime(double clockMs, SoundHandle sound) {
    kit::SoundEntry* e = kit::Sounds().Get(sound);
    if (e == nullptr) return -1;
    // No number, or no end, has no place on the clock.
    if (!std::isfinite(clockMs)) return -1;
    e->timed = true;
    e->dueMs = clockMs;
    return 0;
}

int CancelPendingSoundStarts() {
    kit::GetMixer().DropPendingStarts();
    return 0;
}

int SetSoundSamplePosition(std::int64_t frame, SoundHandle sound) {
    kit::SoundEntry* e = kit::Sounds().Get(sound);
    if (e == nullptr) return -1;
    // The position counts 44,100 frames a second whatever the file's rate, so that a start
    // from the middle meets the same moment of the song at any rate. Before the start is the
    // start; past the end, a start plays nothing.
    const kit::Pcm& pcm = e->voices->Data();
    const std::int64_t frames = pcm.Frames();
    const std::int64_t limit = frames * kit::kPositionRate / pcm.rate + 1;  // anything past it is the end
    const std::int64_t at = std::clamp<std::int64_t>(frame, 0, limit);
    e->startFrame = std::min(at * pcm.rate / kit::kPositionRate, frames);
    return 0;
}

int StopSoundPlayback(SoundHandle sound) {
    kit::SoundEntry* e = kit::Sounds().Get(sound);
    if (e == nullptr) return -1;
    kit::GetMixer().Stop(*e->voices);
    return 0;
}

namespace kit::sound_test {

const Pcm* SoundData(SoundHandle sound) {
    SoundEntry* e = Sounds().Get(sound);
    return e == nullptr ? nullptr : &e->voices->Data();
}

int PlayingVoices(SoundHandle sound) {
    SoundEntry* e = Sounds().Get(sound);
    return e == nullptr ? -1 : GetMixer().PlayingVoices(*e->voices);
}

std::int64_t LastStartLatencyNs(SoundHandle sound) {
    SoundEntry* e = Sounds().Get(sound);
    return e == nullptr ? -1 : GetMixer().LastStartLatencyNs(*e->voices);
}

}  // namespace kit::sound_test
