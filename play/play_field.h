// The play field's base layers: the music start, the background or movie, the base picture,
// the scan lines with their trails and the edge flashes.
#pragma once

// Starts the music once per playback, in the first frame at or after the end of the lead-in.
void StartMusicWhenDue();
// The background picture, or while a pattern with a movie plays, the movie once it runs.
void DrawBackground();
// The base picture chosen by baseImageIndex.
void DrawBase();
// Both scan lines and the trails behind them.
void DrawScanLines();
// The pulses that announce each half's next sweep; leaves the blend state normal.
void DrawEdgeFlashes();
