// The frame loop's drawing step.
#pragma once

// Draws whichever screen is current and presents it. Returns 0.
int DrawFrame();
