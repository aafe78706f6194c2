// The status line and the frames-per-second figure of the play view.
#pragma once

#include <string>

extern std::string statusMessage;
extern int statusExpiry;
extern int fpsFrames;
extern int fpsStartTime;
extern int fpsSeconds;
extern double fps;

// Shows `text` on the status line for the next 3000 ms, replacing any message showing.
void ShowStatusMessage(const std::string& text);
// The message on a black bar, until it expires.
void DrawStatusLine();
// Samples the frame count once a second and shows it, while the option is on.
void DrawFpsCounter();

// This file's globals to their process-start values.
void ResetStatusGlobals();
