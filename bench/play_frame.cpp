// The play view's per-frame work on a full note pool, all of it on show: the note drawing with
// its forward searches, the reached-note pass and the whole play-view frame. Pictures are not
// loaded, so the kit's draw calls return at once and the figures are the program's own work.
#include <benchmark/benchmark.h>

#include "app/frame_loop.h"
#include "app/program_state.h"
#include "bench/note_pools.h"
#include "common/app_state.h"
#include "common/config.h"
#include "common/media.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "play/clock.h"
#include "play/notes_draw.h"
#include "play/play_view.h"
#include "play/reached_notes.h"

namespace {

const char* const kMixed[] = {"1111111111111111",  "2000000030000000", "R0000000s0000000", "G000g000G000g000",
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

int main(int argc, char** argv) {
    ResetProgramGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
