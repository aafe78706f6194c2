/*
 * Runs the program. After start-up, each pass counts a frame and, while playing, advances the play
 * clock and copies its measure into currentMeasure. It then handles the keyboard; unless the play
 * view was just left, it updates the front end, draws and presents the current screen, and
 * processes the notes the clock has reached. A -1 from HandleInput ends the loop, and so does a
 * nonzero return from the window-message pump, which runs before the first pass and after each
 * one. The platform is shut down whichever way the loop ends.
 */
#include "app/frame_loop.h"

#include "app/input.h"
#include "app/startup.h"
#include "common/app_state.h"
#include "frontend/front_end.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/play_view.h"
#include "play/reached_notes.h"
#include "play/status_line.h"

namespace {

void DrawFadeBox() {
    SetBlendState(1, titleFade);
    // The rectangle covers the whole 1920 x 1080 canvas, mapped to window pixels, and is blended
    // at the title's current fade level.
    DrawRectangle(MapX(0), MapY(0), MapX(1920), MapY(1080), 0, 1);
    SetBlendState(0, 0);
}

void DrawTitleFrame() {
    if (!TitleStateInRange()) return;
    switch (titleState) {
        case WaitForEnter:
            DrawTitleScreen();
            break;
        case FadeOut:
            DrawTitleScreen();
            DrawFadeBox();
            break;
        case LoadPictures:
        case Leave:
            break;
    }
}

void DrawSelectFrame() {
    if (!SelectStateInRange()) return;
    switch (selectState) {
        case Browse:
            DrawSelectScreen();
            break;
        case BuildList:
        case StartPattern:
            break;
    }
}

}  // namespace

int DrawFrame() {
    // Alternates between 0 and 1 on each drawn frame.
    frameParity = frameParity == 0 ? 1 : 0;
    ClearRenderTarget(nullptr);
    if (screenMode == Title) {
        DrawTitleFrame();
    } else if (screenMode == Select) {
        DrawSelectFrame();
    } else if (screenMode == Play) {
        DrawPlayView();
    }
    // The help picture is drawn last, so it lies over whichever screen is shown.
    if (helpVisible != 0) DrawCanvasImage(helpImage, 0, 0);
    PresentFrame();
    return 0;
}

int WinMain(void*, void*, char*, int) {
    if (InitializeApplication() != 0) return -1;

    if (PumpWindowMessages() == 0) {
        for (;;) {
            ++fpsFrames;
            if (playing == 1) {
                UpdateClock();
                currentMeasure = clockMeasure;
            }
            const int rc = HandleInput();
            if (rc == -1) break;
            if (rc != -2) {
                UpdateFrontEnd();
                DrawFrame();
                if (playing == 1) ProcessReachedNotes();
            }
            if (PumpWindowMessages() != 0) break;
        }
    }

    ShutdownPlatform();
    return 0;
}
