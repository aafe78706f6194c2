// The status line and the frames-per-second sample of the head-up display.
#pragma once

#include <string>

extern std::string statusMessage;
extern int statusExpiry;
extern int fpsFrames;
extern int fpsStartTime;
extern int fpsSeconds;
extern double fps;

void ShowStatusMessage(const std::string& text);

void ResetStatusGlobals();
