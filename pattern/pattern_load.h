// Reading a pattern file into the chart model: the full load with the pattern's media, and the
// reload of its data alone.
#pragma once

#include <string>

// Full load of "./patterns/" + name: releases the old media, resets the chart, reads the file
// with its pictures, movie and music, then computes the totals and the tempo map. False when the
// file could not be opened (the chart is then empty).
bool LoadPattern(std::string name);

// The same file read again for its header values, notes and tempo changes; the media of the
// last full load stay. False when the file could not be opened.
bool ReloadPatternData(std::string name);

// The data part of both loaders: reads the file at `path` (a full path) into the reset chart
// model, ignoring media keys, then computes the totals and the tempo map.
bool ReadChartData(const std::string& path);
