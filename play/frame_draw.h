// Drawing of every frame: the play view, and the title and selection screens through the front end.
#pragma once

extern int bgmStarted;
extern int frameParity;

void DrawFrame();

void ResetFrameDrawGlobals();
