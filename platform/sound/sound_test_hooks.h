// What kit tests and benchmarks may look at inside the sound side.
#pragma once

#include <cstdint>

#include "platform/kit.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/pcm.h"

namespace kit::sound_test {
// The decoded samples of a loaded sound; null for an invalid handle.
const Pcm* SoundData(SoundHandle sound);
// Voices of the sound that are playing now; -1 for an invalid handle.
int PlayingVoices(SoundHandle sound);
// Nanoseconds from the latest StartSoundPlayback to the first block that mixed it; -1 until then.
std::int64_t LastStartLatencyNs(SoundHandle sound);
}  // namespace kit::sound_test
