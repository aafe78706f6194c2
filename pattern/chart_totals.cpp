#include "pattern/chart_totals.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Far beyond any real chart, yet safe to add up 2000 times in 64 bits.
constexpr double kStepLimit = 1e15;

int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

char KindOf(const Note& note) { return note.kind.size() == 1 ? note.kind[0] : '\0'; }

bool IsSingleNote(char kind) { return kind != '\0' && std::strchr("14567abcdefzABCDEFZ", kind) != nullptr; }

// The first note at or after `from`, to the pool's end, whose kind is one of `ends`.
const Note* FindSpanEnd(int from, char endA, char endB) {
    for (int j = from; j < kNoteCount; ++j) {
        char kind = KindOf(notes[j]);
        if (kind == endA || kind == endB) return &notes[j];
    }
    return nullptr;
}

long long DragSteps(int startSlot, double measureScale) {
    const Note& start = notes[startSlot];
    for (int j = 0; j < kNoteCount && !IsFreeNote(notes[j]); ++j) {
        Note& end = notes[j];
        if (KindOf(end) != 'g' || end.paired != 0 || end.measure != start.measure) continue;
        if (!DragEndPasses(start, end)) continue;
        end.paired = 1;
        return std::max<long long>(StepIndex(end, measureScale) - StepIndex(start, measureScale) - 3, 2);
    }
    return 0;
}

}  // namespace

bool DragEndPasses(const Note& start, const Note& end) {
    if (end.division < 2) return false;
    double ratio = static_cast<double>(start.division - 1) / static_cast<double>(end.division - 1);
    return ratio * end.position >= start.position;
}

long long StepIndex(const Note& note, double measureScale) {
    if (note.division < 2) return 1;  // a line of one character has no grid: its start
    double step = 16 * measureScale / (note.division - 1) * (note.position - 1) + 1;
    // A scale so large that the grid overflows: the line's first character is still step 1.
    if (std::isnan(step)) return 1;
    return static_cast<long long>(std::clamp(step, -kStepLimit, kStepLimit));
}

int ScoreForCombo(int combo) {
    long long c = combo;
    long long score;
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
    double measureScale = UsableMeasureScale(chartInfo.measureScale);
    long long combo = 0;

    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) notes[i].paired = 0;

    for (int i = 0; i < kNoteCount; ++i) {
        const Note& note = notes[i];
        char kind = KindOf(note);
        if (IsSingleNote(kind)) {
            combo += 1;
        } else if (kind == '2' || kind == 'X') {
            const Note* end = FindSpanEnd(i, '3', 'x');
            if (end == nullptr) continue;
            combo += StepIndex(*end, measureScale) - StepIndex(note, measureScale) + 1;
            // The resume at the next line's first character counts this step again.
            if (KindOf(*end) == 'x' && end->position == end->division) combo -= 1;
        } else if (kind == 'R' || kind == 'S') {
            const Note* end = FindSpanEnd(i, 's', '6');
            if (end == nullptr) continue;
            combo += StepIndex(*end, measureScale) - StepIndex(note, measureScale) + 1;
            if (KindOf(*end) == '6') combo -= 1;  // the "6" counts its own step as a single note
        } else if (kind == 'G') {
            combo += DragSteps(i, measureScale);
        }
    }

    chartInfo.maxCombo = ClampToInt(combo);
    chartInfo.maxScore = ScoreForCombo(chartInfo.maxCombo);
}
