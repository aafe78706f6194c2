/*
 * Holds the screen mode, start measure, pattern file name and play-view option flags that input,
 * drawing and start-up share, with two ways to set them. SetStateDefaults gives start-up values
 * and restarts the frame-rate count from the millisecond clock. ResetAppStateGlobals zeroes every
 * flag and empties the file name.
 */
#include "app/app_state.h"

#include "platform/kit.h"
#include "play/frame_draw.h"
#include "play/status_line.h"

int screenMode;
int currentMeasure;
std::string currentPatternFile;
unsigned char autoStart;
unsigned char optDrawHeader;
unsigned char optBlind;
unsigned char optBomb;
unsigned char optHandclap;
unsigned char optDeleteObject;
unsigned char optDrawFps;
int baseImageIndex;
unsigned char helpVisible;

void SetStateDefaults() {
    screenMode = Title;
    currentMeasure = 0;
    currentPatternFile.clear();
    bgmStarted = 0;
    statusExpiry = 0;
    optDrawHeader = 1;
    optBlind = 0;
    optBomb = 1;
    optHandclap = 1;
    optDeleteObject = 1;
    optDrawFps = 0;
    frameParity = 0;
    fpsFrames = 0;
    // The frame-rate count is measured from this call, so frames counted before it are not
    // included.
    fpsStartTime = GetMillisecondClock(0);
    fpsSeconds = 0;
    fps = 0.0;
}

void ResetAppStateGlobals() {
    screenMode = 0;
    currentMeasure = 0;
    currentPatternFile.clear();
    autoStart = 0;
    // Every option flag goes to 0 here, including those that SetStateDefaults turns on.
    optDrawHeader = optBlind = optBomb = optHandclap = optDeleteObject = optDrawFps = 0;
    baseImageIndex = 0;
    helpVisible = 0;
}
