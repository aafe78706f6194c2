// Notes that link to others on the field: chains and drags.
#pragma once

// A chain start at (x, y) with its line and points, up to its chain end.
void DrawChain(int i, int half, double x, double y);
// A drag start at (x, y) with its line to the drag end it pairs with in this frame (`partner`,
// -1 for none).
void DrawDragStart(int i, int half, double x, double y, int partner);
