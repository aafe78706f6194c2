// Log lines for the authors of a pattern: what the file holds that the program cannot play as
// written, one line for each case. The pattern still loads and plays.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A lane and measure that more than one note line of the file filled: (measure, lane).
using NoteLinePlace = std::pair<int, int>;

// Reports, for the pattern file at `path`, read into the note pool just now:
//   a span start without an end, a drag end or span end that no start takes, an end that lies
//   before its start in time, the characters of a lane and measure that are no note kind, and
//   each of `repeatedLines` (a second, third ... line for one lane and measure).
void ReportChartFaults(const std::string& path, const std::vector<NoteLinePlace>& repeatedLines);

// The lines ReportChartFaults would write, without writing them.
std::vector<std::string> ChartFaultLines(const std::string& path, const std::vector<NoteLinePlace>& repeatedLines);
