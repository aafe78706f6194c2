// The selection screen's states: which one it is in, how Enter moves it on, and what an unknown
// state means.
#pragma once

enum SelectState : int { BuildList = 0, Browse = 1, StartPattern = 2 };

extern int selectState;  // a SelectState

// A state out of range goes back to the first, and that frame does nothing else: false then.
bool SelectStateInRange();
// Enter while browsing asks for the highlighted pattern to start in the next update.
void SelectEnterPressed();
