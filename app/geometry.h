// The window's size and the canvas mapping, derived once at start-up from the settings.
#pragma once

extern double uiScale;
extern double letterboxY;

// windowWidth, uiScale and letterboxY from resolution and aspect.
void ComputeGeometry();

void ResetGeometryGlobals();
