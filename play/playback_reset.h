// What a new or reloaded chart asks of the playback: the program's folder as the working
// directory, a running playback ended, and the hand-clap voices loaded afresh.
#pragma once

// Ends playback: music stopped, movie paused.
void StopPlayback();
// Sets the working directory to the program's folder, ends a running playback, resets the chart
// model and loads the four hand-clap voices again, in that order.
void ResetChartAndPlayback();
