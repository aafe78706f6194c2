// The title screen: the logo, the blinking prompt and the fade-out to the selection screen.
#pragma once

#include "frontend/picture.h"
#include "frontend/title_state.h"

extern Picture titleLogoPicture;
extern Picture titlePressPicture;
extern int pressAlpha;    // opacity of the prompt, 0..255
extern int pressFalling;  // 0 rising, 1 falling
extern int titleFade;     // opacity of the black box over the fading title, 0..255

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
