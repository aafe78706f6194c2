// The window's size and the canvas mapping, derived once at start-up from the settings.
#pragma once

extern double uiScale;
extern double letterboxY;
// The window's height in pixels; unlike "resolution" it does not follow a reload of the settings.
extern double windowHeight;

// Canvas mapping: canvas (x, y) lands at window (trunc(x * drawScale), trunc(y * drawScale + drawOffsetY)).
extern double drawScale;
extern double drawOffsetY;

// One canvas coordinate mapped to the window; a value beyond the int range saturates.
int MapX(double x);
int MapY(double y);

// windowWidth, windowHeight, uiScale and letterboxY from resolution and aspect.
void ComputeGeometry();

// This file's globals to their process-start values.
void ResetGeometryGlobals();
