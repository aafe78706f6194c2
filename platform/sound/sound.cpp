#include "platform/kit.h"
#include "platform/core/subsystems.h"

SoundHandle LoadSoundFile(const char*, int, int) { return -1; }
int StartSoundPlayback(SoundHandle, int, int) { return -1; }
int SetSoundSamplePosition(std::int64_t, SoundHandle) { return -1; }
int StopSoundPlayback(SoundHandle) { return -1; }

namespace kit {
void AudioStart() {}
void AudioStop() {}
void AudioSetPaused(bool) {}
void SoundsReleaseAll() {}
int ReleaseSound(int) { return -1; }
}  // namespace kit
