/*
 * Keeps a fixed pool of spans moved out of their play records, and counts their steps each frame
 * from the play position until their end note ends them and frees the slot.
 */
#include "play/background_spans.h"

#include "common/play_math.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/note_layout.h"
#include "play/reached_notes.h"

namespace {

// progress is the ticks past the start already added to accumulator; accumulator holds ticks not
// yet paid out as steps; steps are counted while counter is at most limit.
struct BackgroundSpan {
    int startIndex;
    int endIndex;
    int progress;
    int accumulator;
    int counter;
    int limit;
};

// Each start opens its span once per playback, so the pool bounds how many can run.
BackgroundSpan spans[kNoteCount];
int spanCount = 0;

// When the pool is full, the span is dropped and counts nothing more.
void Keep(int startIndex, int endIndex, int progress, int accumulator, int counter, int limit) {
    if (spanCount >= kNoteCount) return;
    spans[spanCount++] = {startIndex, endIndex, progress, accumulator, counter, limit};
}

void CountStep() {
    comboState.count += 1;
    comboState.timer = 60;
    comboState.lastTime = GetMillisecondClock(0);
}

}  // namespace

void KeepCounting(const LaneHoldState& s) {
    Keep(s.startIndex, s.endIndex, s.progress, s.accumulator, s.counter, s.limit);
}

void KeepCounting(const DragState& d) { Keep(d.startIndex, d.endIndex, d.progress, d.accumulator, d.counter, d.limit); }

void AdvanceBackgroundSpans() {
    const double step = ComboStepTicks();
    for (int n = 0; n < spanCount; ++n) {
        BackgroundSpan& s = spans[n];
        if (!IsValidNoteIndex(s.startIndex) || !IsValidNoteIndex(s.endIndex)) continue;
        const int startTick = notes[s.startIndex].tick;
        int p = scrollTick - startTick;
        const int length = notes[s.endIndex].tick - startTick;
        // Capped at the span's length; before the start, p is negative and the accumulator falls.
        if (p > length) p = length;
        s.accumulator += p - s.progress;
        s.progress = p;
        // With a step of 60 and an accumulator of 150, two steps are counted and 30 remains.
        while (s.accumulator > step && s.counter <= s.limit) {
            CountStep();
            s.accumulator -= TruncToInt(step);
            s.counter += 1;
        }
    }
}

void EndBackgroundSpans(int endIndex) {
    for (int n = 0; n < spanCount;) {
        BackgroundSpan& s = spans[n];
        if (s.endIndex != endIndex) {
            ++n;
            continue;
        }
        while (s.counter <= s.limit) {
            CountStep();
            s.counter += 1;
        }
        // The last span fills this slot and n stays put, so the moved span is checked too.
        spans[n] = spans[--spanCount];
    }
}

bool AnyBackgroundSpan() { return spanCount > 0; }

void ClearBackgroundSpans() { spanCount = 0; }
