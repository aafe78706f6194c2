// The play clock: turns the millisecond clock into the play position, the tempo in force, the
// animation frame, the scan lines and the movie start.
#pragma once

extern double startTime;
extern int tempoIndex;
extern int scrollTick;
extern int rawTick;
extern int animPhase;
extern double upperLineX;
extern double lowerLineX;
extern int clockMeasure;

void StartClock();
void UpdateClock();
void RewindNotes();

// This file's globals to their process-start values.
void ResetClockGlobals();
