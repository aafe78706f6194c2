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

// Each concern's state as a shut-down leaves it: a second start-up finds it as the first one
// did, but for what each keeps on purpose, named beside it. Called by the shut-down, last.
// Movies: no player is registered.
void ResetMovieState();
// Sound, after the output has stopped: no sound, no pending start, no pause. Handle numbers go
// on counting (as for fonts, text files and searches), so a handle from before is never taken for
// one made after.
void ResetSoundState();
// Fonts: none, and each stand-in face is reported again.
void ResetFontState();
// Text files and folder searches, which may be opened before start-up: none open.
void ResetTextState();
void ResetFilesState();
// The platform's life, the window watch and the instance lock; the settings, clock and log stay.
void ResetCoreState();
void ResetPresentState();  // frames saved for tests count from 0 again, the pacer starts afresh

// ReleaseHandle dispatches by kind; each returns 0 when the handle was freed, -1 when invalid.
int ReleaseImage(int handle);
int ReleaseSound(int handle);
int ReleaseFont(int handle);

}  // namespace kit
