/*
 * Brings the program up in a fixed order. It reads the settings and fits the window size to the
 * display. It then derives the drawing scale and letterbox offset and configures the platform
 * before initialising it. A splash picture with an initialising message stays on screen while the
 * chart and play graphics load, and the screen-state defaults are set last. The note returned by
 * SettleWindowSize is written only once logging has been switched on from the settings.
 */
#include "app/startup.h"

#include "app/window_size.h"
#include "common/app_state.h"
#include "common/config.h"
#include "common/geometry.h"
#include "common/media.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/graphics.h"
#include "play/play_view.h"
#include "play/playback_reset.h"
#include "play/status_line.h"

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
    fpsStartTime = GetMillisecondClock(0);
    fpsSeconds = 0;
    fps = 0.0;
}

int InitializeApplication() {
    LoadConfig();
    const std::string sizeNote = SettleWindowSize();

    ComputeGeometry();
    // The drawing code reads its scale and vertical offset from these copies.
    drawScale = uiScale;
    drawOffsetY = letterboxY;

    SetLogFileEnabled(outputLog);
    if (!sizeNote.empty()) WriteLogLine(sizeNote.c_str());
    SetRunWhileInactive(runInBackground);
    ChangeWindowMode(windowed);
    SetWindowTitle("Orvanta Sorvik 0.2.0005");
    // The window is windowWidth pixels wide and `resolution` pixels high.
    ConfigureDisplayMode(static_cast<int>(windowWidth), static_cast<int>(resolution), colorMode, frameRate);
    SetPresentVSync(waitVSync);
    SetColorKeyOnLoad(0);
    SetAllowSecondInstance(0);
    SetWindowClassName("Sorvik");

    // Every setting above must be made before this call; on failure the function returns before
    // any font or picture exists.
    if (InitializePlatform() == -1) return -1;

    SelectRenderTarget(BackBufferTarget);
    SetTextureFiltering(1);

    CreateFonts();

    ImageHandle splash = LoadImageFile("_graphic/title.png", 0);
    ClearRenderTarget(nullptr);
    // The splash picture fills the scaled 1920 x 1080 canvas below the letterbox offset.
    DrawImageStretched(0, static_cast<int>(letterboxY), static_cast<int>(1920 * uiScale),
                       static_cast<int>(1080 * uiScale + letterboxY), splash, 0);
    DrawTextWithFont(0, static_cast<int>(letterboxY), "System Initializing...", 0x888888, font30, 0, 0);
    PresentFrame();

    ResetChartAndPlayback();
    LoadPlayGraphics();

    // Runs after the loading, so the frame-rate clock starts just before the frame loop does.
    SetStateDefaults();

    ReleaseHandle(splash, 0);

    ShowStatusMessage("Welcome to Orvanta Sorvik. (Press 'F1' Help)");
    return 0;
}
