// The play view's logic in one frame on 2000-note charts made in code (drag starts, repeat
// starts, hold starts, a mix), against a baseline from the same run: one pass over the note
// pool. Pictures are not loaded, so the kit's draw calls return at once and the figures are the
// program's own work. Prints each case's time per frame and its ratio to the baseline.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "app/program_state.h"
#include "bench/note_pools.h"
#include "common/app_state.h"
#include "common/play_records.h"
#include "play/notes_draw.h"
#include "play/play_view.h"
#include "play/reached_notes.h"
#include "play/spans.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best time per call, in nanoseconds, of `runs` batches long enough to read the clock well.
double BestNanos(const std::function<void()>& work) {
    int batch = 1;
    for (;;) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) work();
        if (Clock::now() - start > std::chrono::milliseconds(20)) break;
        batch *= 2;
    }
    double best = 1e300;
    for (int run = 0; run < 15; ++run) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) work();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch;
        best = std::min(best, ns);
    }
    return best;
}

volatile long long sink;

// One pass over the note pool: what every per-frame walk of the play view costs at the least.
void OnePass() {
    long long sum = 0;
    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) sum += notes[i].tick + notes[i].visible;
    sink = sum;
}

// A frame's logic in the order of the frame loop, the play position inside measure 1 with both
// measures on show; `fromRewind` also replays the pass in which every start is first reached.
void FrameLogic(bool fromRewind) {
    if (fromRewind) RewindNotes();
    DrawNotes();
    AdvanceHoldSpans();
    AdvanceDragSpans();
    ProcessReachedNotes();
}

const char* const kDragStarts[] = {"GGGGGGGGGGGGGGGG"};
const char* const kDragPairs[] = {"G0g0G0g0G0g0G0g0"};
const char* const kRepeatStarts[] = {"RRRRRRRRRRRRRRRR"};
const char* const kRepeatSpans[] = {"R0s0R0s0R0S06000"};
const char* const kHoldStarts[] = {"2222222222222222"};
const char* const kMixed[] = {"1111111111111111",  "2000000030000000", "R0000000s0000000", "G000g000G000g000",
                              "40505050506000000", "7abcdefzABCDEFZ1", "X000000x00000000", "S0000006000000000"};

struct Case {
    const char* name;
    const char* const* lines;
    int count;
};

}  // namespace

int main() {
    ResetProgramGlobals();
    const Case cases[] = {{"2000 drag starts", kDragStarts, 1},     {"1000 drags", kDragPairs, 1},
                          {"2000 repeat starts", kRepeatStarts, 1}, {"long repeats", kRepeatSpans, 1},
                          {"2000 hold starts", kHoldStarts, 1},     {"mixed", kMixed, 8}};
    playing = 1;
    optBomb = 1;
    optHandclap = 0;
    optDeleteObject = 1;
    std::printf("%-20s %14s %14s %10s\n", "chart", "baseline ns", "frame ns", "ratio");
    for (const Case& c : cases) {
        for (bool fromRewind : {false, true}) {
            FillPool(c.lines, c.count);
            currentMeasure = upperMeasure = 1;
            lowerMeasure = 2;
            scrollTick = 700;
            FrameLogic(true);
            const double baseline = BestNanos(OnePass);
            const double frame = BestNanos([fromRewind] { FrameLogic(fromRewind); });
            std::printf("%-20s %14.0f %14.0f %9.1fx%s\n", c.name, baseline, frame, frame / baseline,
                        fromRewind ? "  (every start reached in the frame)" : "");
        }
    }
    return 0;
}
