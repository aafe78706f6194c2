// How the kit's concerns start, pause and end with the platform.
#pragma once

namespace kit {

// Sound: opens the audio device. No device is not a failure: sound then runs silently.
void AudioStart();
void AudioStop();
// Window inactive with running in the background off: music and movies pause.
void AudioSetPaused(bool paused);
void MoviesSetPaused(bool paused);
// Frees what the concern holds before the renderer and the window go.
void MoviesReleaseAll();
void ImagesReleaseAll();
void FontsReleaseAll();
void SoundsReleaseAll();

// ReleaseHandle dispatches by kind; each returns 0 when the handle was freed, -1 when invalid.
int ReleaseImage(int handle);
int ReleaseSound(int handle);
int ReleaseFont(int handle);

}  // namespace kit
