// The screen mode, the play state shared with the screens, and the option flags.
#pragma once

#include <string>

enum ScreenMode : int { Play = 0, Title = 1000, Select = 2000, Quit = 9999 };

extern int screenMode;
extern int currentMeasure;
extern std::string currentPatternFile;
extern unsigned char autoStart;
extern unsigned char optDrawHeader;
extern unsigned char optBlind;
extern unsigned char optBomb;
extern unsigned char optHandclap;
extern unsigned char optDeleteObject;
extern unsigned char optDrawFps;
extern int baseImageIndex;
extern unsigned char helpVisible;

// This file's globals to their process-start values.
void ResetAppStateGlobals();
