#include "play/status_line.h"

#include "platform/kit.h"

std::string statusMessage;
int statusExpiry;
int fpsFrames;
int fpsStartTime;
int fpsSeconds;
double fps;

void ShowStatusMessage(const std::string& text) {
    statusExpiry = GetMillisecondClock(0) + 3000;
    statusMessage = text;
}

void ResetStatusGlobals() {
    statusMessage.clear();
    statusExpiry = fpsFrames = fpsStartTime = fpsSeconds = 0;
    fps = 0.0;
}
