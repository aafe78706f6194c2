// What drives the mixer: the SDL audio device when there is one, else a silent clock that
// renders and throws away, so that time still runs without a device. Tests may drive it by hand.
#pragma once

namespace kit {

// True while a sound device really plays the mixer's output (not the silent clock, nor SDL's
// dummy or disk driver, whose pace is no better than the wall clock's).
bool AudioDeviceIsReal();
// Makes sure something drives the mixer (the silent clock before a device is open).
void AudioEnsureRunning();

}  // namespace kit

namespace kit::sound_test {
// rate > 0: nothing drives the mixer but RenderOutput, at that rate; likeADevice makes movie
// clocks follow it as they follow a real device. 0: back to normal.
void UseManualOutput(int rate, bool likeADevice = false);
void RenderOutput(float* stereo, int frames);
}  // namespace kit::sound_test
