// The title screen: the logo, the blinking prompt and the fade-out to the selection screen.
#pragma once

#include "frontend/picture.h"

// The screen's states; every change of state is made in title_screen.cpp.
enum TitleState : int { LoadPictures = 0, WaitForEnter = 1, Leave = 2, FadeOut = 3 };

extern Picture titleLogoPicture;
extern Picture titlePressPicture;
extern int pressAlpha;    // opacity of the prompt, 0..255
extern int pressFalling;  // 0 rising, 1 falling
extern int titleFade;     // opacity of the black box over the fading title, 0..255
extern int titleState;    // a TitleState

// A state out of range goes back to the first, and that frame does nothing else: false then.
bool TitleStateInRange();
// Enter while the prompt waits starts the fade-out; true when it did.
bool TitleEnterPressed();

// One frame of the title logic. Returns true when the title was left in this call, so the
// selection screen must be built in the same frame.
bool UpdateTitleScreen();
// Moves the prompt's opacity by one frame's step.
void UpdatePressBlink();
void DrawTitleScreen();

// The steps for a frame rate; rates outside 1..600 count as the nearest of those bounds.
int PressBlinkStep(int rate);
int TitleFadeStep(int rate);

// This file's globals to their process-start values.
void ResetTitleGlobals();
