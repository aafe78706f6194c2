/*
 * Holds the title screen's state, its reset of unknown values and the Enter step that starts the
 * fade-out.
 */
#include "frontend/title_state.h"

int titleState;

bool TitleStateInRange() {
    if (titleState >= LoadPictures && titleState <= FadeOut) return true;
    titleState = LoadPictures;
    return false;
}

bool TitleEnterPressed() {
    if (titleState != WaitForEnter) return false;
    titleState = FadeOut;
    return true;
}
