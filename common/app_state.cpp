/*
 * Defines the shared screen mode, current measure, pattern file name and option flags;
 * ResetAppStateGlobals sets all twelve back to zero or empty, which makes screenMode Play.
 */
#include "common/app_state.h"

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

void ResetAppStateGlobals() {
    screenMode = 0;
    currentMeasure = 0;
    currentPatternFile.clear();
    autoStart = 0;
    optDrawHeader = optBlind = optBomb = optHandclap = optDeleteObject = optDrawFps = 0;
    baseImageIndex = 0;
    helpVisible = 0;
}
