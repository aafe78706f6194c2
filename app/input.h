// The keyboard command handler of every screen.
#pragma once

extern char keyState[256];

// -1: the program ends; -2: the play view was left in this call; 0 otherwise.
int HandleInput();

void ResetInputGlobals();
