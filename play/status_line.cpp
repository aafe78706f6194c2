#include "play/status_line.h"

#include "common/app_state.h"
#include "platform/kit.h"
#include "play/graphics.h"

std::string statusMessage;
int statusExpiry;
int fpsFrames;
int fpsStartTime;
int fpsSeconds;
double fps;

void ShowStatusMessage(const std::string& text) {
    // Wraps as the 32-bit clock arithmetic does, without overflowing.
    statusExpiry = static_cast<int>(static_cast<unsigned>(GetMillisecondClock(0)) + 3000u);
    statusMessage = text;
}

void DrawStatusLine() {
    if (GetMillisecondClock(0) > statusExpiry) return;
    DrawRectangle(MapX(0), MapY(570), MapX(1920), MapY(600), 0, 1);
    DrawCanvasText(20, 570, statusMessage.c_str(), font30);
}

void DrawFpsCounter() {
    if (optDrawFps == 0) return;
    const int now = GetMillisecondClock(0);
    const long long sinceStart = static_cast<long long>(now) - fpsStartTime;
    if (sinceStart - static_cast<long long>(fpsSeconds) * 1000 > 1000) {
        // Fallen behind (the figure was off, or a long stall): the frames counted span more than
        // a second, so sampling starts again from now, with no sample yet.
        fpsStartTime = now;
        fpsSeconds = 1;
        fpsFrames = 0;
        fps = 0;
    } else if (sinceStart >= static_cast<long long>(fpsSeconds) * 1000) {
        fpsSeconds += 1;
        fps = fpsFrames;
        fpsFrames = 0;
    }
    char text[256];
    sprintf_s(text, sizeof text, "FPS:%0.0f", fps);
    DrawCanvasText(1800, 0, text, font30);
}

void ResetStatusGlobals() {
    statusMessage.clear();
    statusExpiry = fpsFrames = fpsStartTime = fpsSeconds = 0;
    fps = 0.0;
}
