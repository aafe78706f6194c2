#include "play/clock.h"

double startTime;
int tempoIndex;
int scrollTick;
int rawTick;
int animPhase;
double upperLineX;
double lowerLineX;
int clockMeasure;
int movieStarted;

// The clock's arithmetic arrives with the play view.
void StartClock() { scrollTick = -99999; }
void UpdateClock() {}
void RewindNotes() {}

void ResetClockGlobals() {
    startTime = 0;
    tempoIndex = scrollTick = rawTick = animPhase = clockMeasure = movieStarted = 0;
    upperLineX = lowerLineX = 0;
}
