// Starting, stopping and placing playback, and leaving the play view.
#pragma once

// Esc in the play view: back to the selection screen with the note pictures released.
void LeavePlayView();
// Space, or the automatic start after a pattern was chosen: start from the top, or stop.
void TogglePlayback();
// left Ctrl+Space: start at the beginning of `currentMeasure`, or stop.
void PlayFromMeasure();
// F5 to F8 while stopped: the measure to start from.
void HandleStartMeasureKeys(const char* keys);
// left Shift+F5 / left Shift+F6: the chart offset.
void HandleOffsetKeys(const char* keys);
