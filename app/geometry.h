// The window's size and the canvas mapping, derived once at start-up from the settings.
#pragma once

extern double uiScale;
extern double letterboxY;
// The window's height in pixels; unlike "resolution" it does not follow a reload of the settings.
extern double windowHeight;

// windowWidth, windowHeight, uiScale and letterboxY from resolution and aspect.
void ComputeGeometry();

void ResetGeometryGlobals();
