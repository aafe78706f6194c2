#include "app/app_state.h"
#include "app/input.h"
#include "app/startup.h"
#include "frontend/front_end.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/frame_draw.h"
#include "play/reached_notes.h"
#include "play/status_line.h"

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
