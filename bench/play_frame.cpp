// The play view's per-frame work on a full note pool, all of it on show: the note drawing with
// its forward searches, the reached-note pass and the whole play-view frame. Pictures are not
// loaded, so the kit's draw calls return at once and the figures are the program's own work.
#include <benchmark/benchmark.h>

#include "app/app_state.h"
#include "app/config.h"
#include "pattern/chart.h"
#include "play/clock.h"
#include "play/frame_draw.h"
#include "play/notes_draw.h"
#include "play/play_records.h"
#include "play/reached_notes.h"

namespace {

// 2000 notes in measures 1 and 2, lanes 1 to 4, lines of 16 positions, of every drawn kind.
void FillPool(const char* const* sequences, int count) {
    ResetChart();
    int slot = 0;
    for (int line = 0; slot < kNoteCount; ++line) {
        const char* sequence = sequences[line % count];
        const int measure = 1 + line % 2;
        const int lane = 1 + (line / 2) % 4;
        for (int k = 1; sequence[k - 1] != '\0' && slot < kNoteCount; ++k) {
            if (sequence[k - 1] == '0') continue;
            Note& note = notes[slot++];
            note = Note{lane, measure, std::string(1, sequence[k - 1]), 16, k, 96 * (k - 1) + 1440 * (measure - 1),
                        0, 0, 1, 0};
        }
    }
    for (int k = 0; k < kTempoCount; ++k) tempoTable[k].bpm = -1.0;
    tempoTable[0] = TempoChange{120, 1, 2, 1, 0, 0};
    chartInfo.measureScale = 1.0;
    RewindNotes();
}

const char* const kMixed[] = {"1111111111111111", "2000000030000000", "R0000000s0000000", "G000g000G000g000",
                              "40505050506000000", "7abcdefzABCDEFZ1", "X000000x00000000", "S0000006000000000"};
// Repeat starts whose lines find no end: every start walks the rest of the pool.
const char* const kOpenRepeats[] = {"4555555555555555"};
// The worst cases: every note a start whose search finds no end.
const char* const kAllRepeatStarts[] = {"4444444444444444"};
const char* const kAllHoldStarts[] = {"2222222222222222"};

// DrawNotes over a pool filled with one kind of line; the measure shown is measure 1.
void BM_DrawNotes(benchmark::State& state, const char* const* lines, int count) {
    FillPool(lines, count);
    currentMeasure = 1;
    upperMeasure = 1;
    lowerMeasure = 2;
    for (auto _ : state) DrawNotes();
}
BENCHMARK_CAPTURE(BM_DrawNotes, Mixed, kMixed, 8);
BENCHMARK_CAPTURE(BM_DrawNotes, OpenRepeats, kOpenRepeats, 1);
BENCHMARK_CAPTURE(BM_DrawNotes, AllRepeatStarts, kAllRepeatStarts, 1);
BENCHMARK_CAPTURE(BM_DrawNotes, AllHoldStarts, kAllHoldStarts, 1);

void BM_ProcessReachedNotesAllReached(benchmark::State& state) {
    FillPool(kMixed, 8);
    playing = 1;
    scrollTick = 100000;
    currentMeasure = 1;
    ProcessReachedNotes();  // the first reaches; afterwards a pass only visits
    for (auto _ : state) ProcessReachedNotes();
}
BENCHMARK(BM_ProcessReachedNotesAllReached);

void BM_DrawPlayViewFrame(benchmark::State& state) {
    FillPool(kMixed, 8);
    screenMode = Play;
    playing = 1;
    bgmStarted = 1;
    currentMeasure = 1;
    optDrawHeader = 1;
    for (auto _ : state) DrawFrame();
}
BENCHMARK(BM_DrawPlayViewFrame);

}  // namespace

BENCHMARK_MAIN();
