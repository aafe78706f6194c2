// Reading a pattern file into the chart model: the parts of the full load with the pattern's
// media and of the reload of its data alone (the play view's loaders put them together).
#pragma once

#include <string>

// Releases the media of the last full load: background, movie, header and music.
void ReleasePatternMedia();

// Reads "./patterns/" + name into the reset chart model with its pictures, movie and music, then
// computes the totals and the tempo map. False when the file could not be opened (the chart is
// then empty).
bool ReadPatternWithMedia(const std::string& name);

// Reads "./patterns/" + name for its header values, notes and tempo changes; media keys are
// ignored. False when the file could not be opened.
bool ReadPatternData(const std::string& name);

// The data part of both loaders: reads the file at `path` (a full path) into the reset chart
// model, ignoring media keys, then computes the totals and the tempo map.
bool ReadChartData(const std::string& path);
