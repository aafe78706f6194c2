/*
 * Derives the chart's maximum combo and score from the note pool and the span pairing.
 * ComputeChartTotals adds one step per single note and SpanSteps per paired span, clamps the sum
 * to int, maps it through ScoreForCombo and marks each drag end that a start took.
 */
#include "pattern/chart_totals.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "pattern/span_pairs.h"

namespace {

// Far beyond any real chart, yet safe to add up 2000 times in 64 bits.
constexpr double kStepLimit = 1e15;

int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

char KindOf(const Note& note) { return note.kind.size() == 1 ? note.kind[0] : '\0'; }

}  // namespace

bool DragEndPasses(const Note& start, const Note& end) {
    if (end.division < 2) return false;
    double ratio = static_cast<double>(start.division - 1) / static_cast<double>(end.division - 1);
    // Take a start of division 5 at position 3 against an end of division 9. End position 5 gives
    // 0.5 * 5 = 2.5 < 3 and fails; end position 7 gives 3.5 and passes.
    return ratio * end.position >= start.position;
}

long long StepIndex(const Note& note, double measureScale) {
    if (note.division < 2) return 1;  // a line of one character has no grid: its start
    // With scale 1, division 17 and position 5, the step is 16 / 16 * 4 + 1 = 5.
    double step = 16 * measureScale / (note.division - 1) * (note.position - 1) + 1;
    // A scale so large that the grid overflows: the line's first character is still step 1.
    if (std::isnan(step)) return 1;
    return static_cast<long long>(std::clamp(step, -kStepLimit, kStepLimit));
}

int ScoreForCombo(int combo) {
    long long c = combo;
    long long score;
    // The pieces meet, since each base is the previous piece's value at its bound (334 * 50 =
    // 16700). A combo of 120 scores 34150 + 364 * 20 = 41430.
    if (c < 50) {
        score = 334 * c;
    } else if (c < 100) {
        score = 16700 + 349 * (c - 50);
    } else if (c < 200) {
        score = 34150 + 364 * (c - 100);
    } else if (c < 300) {
        score = 70550 + 382 * (c - 200);
    } else if (c < 400) {
        score = 108750 + 385 * (c - 300);
    } else {
        score = 147250 + 388 * (c - 400);
    }
    return ClampToInt(score);
}

void ComputeChartTotals() {
    const double measureScale = UsableMeasureScale(chartInfo.measureScale);
    static SpanPairs pairs;
    PairSpans(pairs);
    long long combo = 0;
    // All slots are scanned, and free slots add nothing because they are neither a single kind nor
    // a paired start.
    for (int i = 0; i < kNoteCount; ++i) {
        const Note& note = notes[i];
        const char kind = KindOf(note);
        if (IsSingleKind(kind)) combo += 1;
        if (pairs.end[i] >= 0) combo += SpanSteps(note, notes[pairs.end[i]], measureScale);
    }
    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) {
        notes[i].paired = IsKind(notes[i], 'g') && pairs.firstStart[i] >= 0 ? 1 : 0;
    }
    chartInfo.maxCombo = ClampToInt(combo);
    chartInfo.maxScore = ScoreForCombo(chartInfo.maxCombo);
}
