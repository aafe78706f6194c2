// The running parts of the play view: flash effects, and the holds, long repeats and drags
// that count combo steps while the scan line moves along them.
#pragma once

struct CanvasPoint {
    double x;
    double y;
};

// Canvas x of the centre of a half's scan line.
double ScanLineCentre(int half);
// The point of a running drag: on the scan line, sliding from the start's row to the end's.
CanvasPoint DragMovingPoint(int startIndex, int endIndex, int half);

// Draws the active effects and ends those that have run out.
void DrawEffectSlots();
// Flashes the running holds and long repeats and counts their combo steps.
void AdvanceHoldSpans();
// Flashes the running drags, moves the combo with them and counts their combo steps.
void AdvanceDragSpans();
