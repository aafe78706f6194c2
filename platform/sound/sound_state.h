// The sound side's state in one place: the loaded sounds, what drives the output, and the mixer.
// A shut-down resets it with ResetSoundState (core/subsystems.h).
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/handles.h"
#include "platform/sound/mixer.h"

namespace kit {

struct SoundEntry {
    std::shared_ptr<SoundVoices> voices;
    std::int64_t startFrame = 0;  // where a start that does not restart begins
    bool timed = false;           // the next start is due at dueMs
    double dueMs = 0.0;
};

enum class AudioDriver { None, Device, Silent, Manual };

// What drives the mixer. The silent clock's thread and the audio callback read it too.
struct AudioOutput {
    std::mutex mutex;
    AudioDriver driver = AudioDriver::None;
    SDL_AudioDeviceID device = 0;
    bool real = false;
    bool paused = false;
    std::int64_t pausedAtNs = 0;
    std::thread silent;
    std::atomic<bool> silentQuit{false};
    std::atomic<bool> silentPaused{false};
    // Read by movie clocks, also from inside the audio callback: never behind the mutex.
    std::atomic<bool> realPlaying{false};
};

struct SoundState {
    HandleTable<SoundEntry> sounds{HandleKind::Sound};  // the kit's thread only
    AudioOutput output;
    // Kept across a shut-down: its rate, lead and timeline follow the driver, which sets them
    // again at the next start, and a test's manual output outlives the kit.
    Mixer mixer;
};

// Never destroyed: the audio thread may outlive static destruction.
SoundState& GetSoundState();

}  // namespace kit
