// Per-frame handling of the notes that the scan line has reached: spans open and close, and
// each note's first reach hides it, claps, flashes and counts into the combo.
#pragma once

// The combo steps a span yields are capped here, so that a chart with an absurd measure scale
// cannot make one frame count for minutes.
constexpr int kMaxSpanSteps = 1 << 20;

void ProcessReachedNotes();

// Moves the combo display over note `index` (judged by the note's own measure), except for a
// note at the end of its line.
void ComputeComboAnchor(int index);

// One combo step of a span's length: 90 play ticks at measure scale 1.
double ComboStepTicks();

// Told of every flash effect spawned at first reach: the note it flashes at and its type. None
// by default; a test watches which notes flash with it.
using FlashObserver = void (*)(int noteIndex, int type);
void SetFlashObserver(FlashObserver observer);
