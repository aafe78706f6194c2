/*
 * Holds the selection screen's state, its reset of unknown values and the Enter step.
 */
#include "frontend/select_state.h"

int selectState;

bool SelectStateInRange() {
    if (selectState >= BuildList && selectState <= StartPattern) return true;
    selectState = BuildList;
    return false;
}

void SelectEnterPressed() {
    if (selectState == Browse) selectState = StartPattern;
}
