#include "frontend/front_end.h"

#include "common/app_state.h"

void UpdateFrontEnd() {
    if (screenMode == Title) {
        // Leaving the title builds the selection screen in the same frame.
        if (!UpdateTitleScreen()) return;
    }
    if (screenMode == Select) UpdateSelectScreen();
}

void ResetFrontEndGlobals() {
    ResetTitleGlobals();
    ResetSelectGlobals();
    ResetNoteSkinGlobals();
}
