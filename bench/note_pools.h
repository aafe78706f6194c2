// Note pools for the play view's benchmarks, filled in code: 2000 notes in measures 1 and 2,
// lanes 1 to 4, lines of 16 positions, each line taken in turn from `sequences`.
#pragma once

#include <string>

#include "pattern/chart.h"
#include "play/clock.h"

inline void FillPool(const char* const* sequences, int count) {
    ResetChart();
    int slot = 0;
    for (int line = 0; slot < kNoteCount; ++line) {
        const char* sequence = sequences[line % count];
        const int measure = 1 + line % 2;
        const int lane = 1 + (line / 2) % 4;
        for (int k = 1; sequence[k - 1] != '\0' && slot < kNoteCount; ++k) {
            if (sequence[k - 1] == '0') continue;
            Note& note = notes[slot++];
            note = Note{
                lane, measure, std::string(1, sequence[k - 1]), 16, k, 96 * (k - 1) + 1440 * (measure - 1), 0, 0, 1, 0};
        }
    }
    for (int k = 0; k < kTempoCount; ++k) tempoTable[k].bpm = -1.0;
    tempoTable[0] = TempoChange{120, 1, 2, 1, 0, 0};
    chartInfo.measureScale = 1.0;
    RewindNotes();
}
