// The chart lines of a pattern file: note lines ("p"), tempo lines ("b") and the starting tempo
// ("bpm"), each written into the chart model.
#pragma once

#include <string>

// Notes of one lane in one measure: "MMM:L:sequence". Notes that find the pool full, a sequence
// of one character and a lane outside 1 to 4 create nothing.
void AddNoteLine(const std::string& value);

// One tempo change: "measure:bpm:field". A line that finds the table full is ignored.
void AddTempoLine(const std::string& value);

// The "bpm" key: the header's tempo, and tempo record 0 as a change at the start of measure 1.
void SetStartTempo(double bpm);
