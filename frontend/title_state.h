// The title screen's states: which one it is in, how Enter moves it on, and what an unknown
// state means.
#pragma once

enum TitleState : int { LoadPictures = 0, WaitForEnter = 1, Leave = 2, FadeOut = 3 };

extern int titleState;  // a TitleState

// A state out of range goes back to the first, and that frame does nothing else: false then.
bool TitleStateInRange();
// Enter while the prompt waits starts the fade-out; true when it did.
bool TitleEnterPressed();
