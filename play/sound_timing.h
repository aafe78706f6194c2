// When the play view's sounds are due on the millisecond clock: the music's start and each
// hand-clap at its note's place in the music, whichever frame notices them. The kit places
// them on the output's sample timeline from these times, so they sound in step at any frame
// rate and under any load.
#pragma once

#include "pattern/chart.h"
#include "platform/kit.h"

// The clock time at which the chart reaches `tick`: the tempo map read backwards, with the
// chart's offset, so that the offset keys move the claps with the chart.
double TickDueMs(int tick);

// The music's start from bgmStartSample, on the same clock.
double MusicDueMs();

// A hand-clap voice started for a reached note, due at the note's time.
void StartClap(SoundHandle voice, const Note& note);
