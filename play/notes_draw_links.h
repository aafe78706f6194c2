// Notes that link to others on the field: chains and drags.
#pragma once

// A chain start at (x, y) with its line and points, up to its chain end.
void DrawChain(int i, int half, double x, double y);
// A drag start at (x, y) with its line to the drag end it pairs with in this frame.
void DrawDragStart(int i, int half, double x, double y);
