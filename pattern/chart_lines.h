// The chart lines of a pattern file: note lines ("p"), tempo lines ("b") and the starting tempo
// ("bpm"), each written into the chart model.
#pragma once

#include <string>

// Notes of one lane in one measure: "MMM:L:sequence". Notes that find the pool full, a sequence
// of one character and a lane outside 1 to 4 create nothing.
void AddNoteLine(const std::string& value);
// The same, searching free slots from `searchFrom`, which it moves past each slot it fills. A
// reader that starts it at 0 and frees no slot meanwhile gets the same slots as the plain search.
void AddNoteLine(const std::string& value, int& searchFrom);

// The measure and lane of a note line that AddNoteLine reads; false for a line it ignores.
bool NoteLinePlaceOf(const std::string& value, int& measure, int& lane);

// One tempo change: "measure:bpm:field". A line that finds the table full is ignored.
void AddTempoLine(const std::string& value);

// The "bpm" key: the header's tempo, and tempo record 0 as a change at the start of measure 1.
void SetStartTempo(double bpm);
