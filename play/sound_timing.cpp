#include "play/sound_timing.h"

#include <cmath>

#include "common/config.h"
#include "play/clock.h"

double TickDueMs(int tick) {
    // The record in force at the tick: the last one whose position is not beyond it.
    int k = -1;
    for (int i = 0; i < kTempoCount && tempoTable[i].bpm != kFreeTempo; ++i) {
        if (i > 0 && tempoTable[i].scroll > tick) break;
        k = i;
    }
    // A chart without a usable tempo has no time for its notes: they are due when reached.
    if (k < 0 || !(tempoTable[k].bpm > 0) || !std::isfinite(tempoTable[k].bpm) || !(speedFactor > 0)) {
        return GetMillisecondClock(0);
    }
    const TempoChange& change = tempoTable[k];
    const double ticksPerSecond = change.bpm * speedFactor / 60 * 360;
    const double seconds =
        change.timeMs / 1000 + (tick - change.scroll) * UsableMeasureScale(chartInfo.measureScale) / ticksPerSecond;
    const double due = startTime + (chartInfo.offset + seconds) * 1000;
    return std::isfinite(due) ? due : GetMillisecondClock(0);
}

double MusicDueMs() {
    // A start before the music's beginning starts it from there at once, as without a time.
    return bgmStartSample > 0 ? startTime + bgmStartSample / 44.1 : startTime;
}

void StartClap(SoundHandle voice, const Note& note) {
    SetSoundStartTime(TickDueMs(note.tick), voice);
    StartSoundPlayback(voice, 1, 1);
}
