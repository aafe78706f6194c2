// The play view's drawing, layer by layer.
#pragma once

extern int frameParity;
extern int lastMovieTime;
// The measures on the two halves of the play field in the current play-view frame.
extern int upperMeasure;
extern int lowerMeasure;

// The play view's layers, bottom to top.
void DrawPlayView();

// This file's globals to their process-start values.
void ResetPlayViewGlobals();
