// The chart's maximum combo and maximum score.
#pragma once

#include "pattern/chart.h"

// Fills maxCombo and maxScore of chartInfo from the note pool and pairs drag ends with drag starts.
void ComputeChartTotals();

// The note's step on the grid of 16 x measure scale combo steps of its own line, from 1 at the
// line's first character.
long long StepIndex(const Note& note, double measureScale);

// Whether a drag end lies at or after the drag start's place in the measure, as the grid of the
// start's line sees it: the test by which the totals pair a drag.
bool DragEndPasses(const Note& start, const Note& end);

// The maximum score for a maximum combo.
int ScoreForCombo(int combo);
