/*
 * Holds the window size and the canvas mapping. ComputeGeometry derives the window size, uiScale
 * and letterboxY from resolution and aspect; MapX and MapY scale a canvas point by drawScale, and
 * Y is also shifted by drawOffsetY.
 */
#include "common/geometry.h"

#include "common/config.h"
#include "common/play_math.h"

double uiScale;
double letterboxY;
double windowHeight;
double drawScale;
double drawOffsetY;

int MapX(double x) { return TruncToInt(x * drawScale); }
int MapY(double y) { return TruncToInt(y * drawScale + drawOffsetY); }

void ComputeGeometry() {
    const double r = resolution;
    windowHeight = r;
    // Aspect 4 is 4:3, 10 is 16:10 and anything else is 16:9: a resolution of 360 gives widths
    // 480, 576 and 640, and letterboxY 45 for 4:3.
    if (aspect == 4.0) {
        windowWidth = r / 3 * 4;
        uiScale = r / 1440;
        letterboxY = (r - r * 0.75) * 0.5;
    } else if (aspect == 10.0) {
        windowWidth = r / 10 * 16;
        uiScale = r / 1200;
        // The single-precision 0.9, widened: it decides truncated rows for some resolutions.
        letterboxY = (r - r * static_cast<double>(0.9f)) * 0.5;
    } else {
        windowWidth = r / 9 * 16;
        uiScale = r / 1080;
        letterboxY = 0;
    }
}

void ResetGeometryGlobals() { uiScale = letterboxY = windowHeight = drawScale = drawOffsetY = 0; }
