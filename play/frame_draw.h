// Drawing of every frame: the play view, and the title and selection screens through the front end.
#pragma once

extern int bgmStarted;
extern int frameParity;
extern int lastMovieTime;
// The measures on the two halves of the play field in the current play-view frame.
extern int upperMeasure;
extern int lowerMeasure;

// Draws the current screen and presents it. Returns 0.
int DrawFrame();
// The play view's layers, bottom to top.
void DrawPlayView();

void ResetFrameDrawGlobals();
