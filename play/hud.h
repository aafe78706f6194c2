// The head-up display over the play field and the combo display.
#pragma once

#include <string>

// The header picture with the chart's title, name and figures, the measure numbers, the play
// position and the elapsed time. The texts are formatted even while the header is hidden.
void DrawHeadUpDisplay();
// The combo, centred over its anchor, growing for a moment after each step.
void DrawCombo();

// The play position as measures, beat and tick: "%d:%01d:%03d"; "0:0:000" at tick 0.
std::string PositionText(int tick);
