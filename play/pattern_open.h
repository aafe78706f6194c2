// Opening a pattern for the play view: the chart and the playback reset together, then the file
// read with or without its media.
#pragma once

#include <string>

// Full load of "./patterns/" + name: releases the old media, resets the chart and the playback,
// reads the file with its pictures, movie and music, then computes the totals and the tempo map.
// False when the file could not be opened (the chart is then empty).
bool LoadPattern(std::string name);

// The same file read again for its header values, notes and tempo changes; the media of the
// last full load stay. False when the file could not be opened.
bool ReloadPatternData(std::string name);
