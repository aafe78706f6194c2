// The keyboard command handler of every screen, with the latches that make a held key act once.
#pragma once

extern char keyState[256];

extern unsigned char selectKeyLatch[256];
extern int upDownKeyLatch;
extern int measureKeyLatch;
extern int playKeyLatch;
extern int screenshotKeyLatch;
extern int offsetKeyLatch;
extern int optionKeyLatch;
extern int reloadKeyLatch;

// -1: the program ends; -2: the play view was left in this call; 0 otherwise.
int HandleInput();

// This file's globals to their process-start values.
void ResetInputGlobals();
