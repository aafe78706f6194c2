// The settings of "./config.ini".
#pragma once

#include <string>

extern double resolution;
extern int colorMode;
extern double aspect;
extern std::string language;
extern int frameRate;
extern unsigned char windowed;
extern unsigned char loadGraphicForSelect;
extern unsigned char loadPreviewForSelect;
extern unsigned char loadPreviewAtOnce;
extern unsigned char runInBackground;
extern unsigned char outputLog;
extern unsigned char waitVSync;
extern double speedFactor;
extern double windowWidth;
extern std::string resolutionText;  // "resolution" as the file wrote it, for start-up's messages

// Every keyed setting back to its default, then "./config.ini" read over them.
void LoadConfig();

// This file's globals to their process-start values.
void ResetConfigGlobals();
