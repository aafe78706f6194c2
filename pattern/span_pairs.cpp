/*
 * Pairs span ends with span starts over the note pool and counts the combo steps each pair is
 * worth. PairSpans pairs holds and long repeats first, then drags, and then derives each end's
 * first start and each repeat end's closed resume.
 */
#include "pattern/span_pairs.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "pattern/chart_totals.h"

namespace {

char KindOf(const Note& note) { return note.kind.size() == 1 ? note.kind[0] : '\0'; }

int UsedCount() {
    int n = 0;
    while (n < kNoteCount && !IsFreeNote(notes[n])) ++n;
    return n;
}

void PairDrags(SpanPairs& pairs) {
    const int used = UsedCount();
    struct Ends {
        std::size_t front = 0;  // the ends before it are all taken
        std::vector<int> slots;
    };
    std::map<int, Ends> endsOf;
    for (int j = 0; j < used; ++j) {
        if (IsKind(notes[j], 'g')) endsOf[notes[j].measure].slots.push_back(j);
    }
    std::vector<bool> taken(kNoteCount, false);
    for (int i = 0; i < used; ++i) {
        if (!IsKind(notes[i], 'G')) continue;
        const auto it = endsOf.find(notes[i].measure);
        if (it == endsOf.end()) continue;
        Ends& ends = it->second;
        while (ends.front < ends.slots.size() && taken[ends.slots[ends.front]]) ++ends.front;
        for (std::size_t e = ends.front; e < ends.slots.size(); ++e) {
            const int end = ends.slots[e];
            if (taken[end] || !DragEndPasses(notes[i], notes[end])) continue;
            taken[end] = true;
            pairs.end[i] = end;
            break;
        }
    }
}

}  // namespace

// '\0' is excluded because strchr would match the string's terminating null.
bool IsSingleKind(char kind) { return kind != '\0' && std::strchr("14567abcdefzABCDEFZ", kind) != nullptr; }

bool IsSpanStartKind(char kind) { return kind != '\0' && std::strchr("2XRSG", kind) != nullptr; }

void PairSpans(SpanPairs& pairs) {
    int nextHoldEnd = -1;
    int nextLongEnd = -1;
    // Scanning backwards keeps the nearest end at or after slot i, so several starts can share one
    // end: a "2" at slot 5 and an "X" at slot 7 both end at a "3" at slot 9.
    for (int i = kNoteCount - 1; i >= 0; --i) {
        const char kind = KindOf(notes[i]);
        if (kind == '3' || kind == 'x') nextHoldEnd = i;
        if (kind == 's' || kind == '6') nextLongEnd = i;
        pairs.end[i] = -1;
        if (kind == '2' || kind == 'X') pairs.end[i] = nextHoldEnd;
        if (kind == 'R' || kind == 'S') pairs.end[i] = nextLongEnd;
    }
    // This must follow the loop above, which sets every drag start's end to -1, because PairDrags
    // writes only the starts it pairs.
    PairDrags(pairs);
    std::fill(std::begin(pairs.firstStart), std::end(pairs.firstStart), -1);
    std::fill(std::begin(pairs.closedResume), std::end(pairs.closedResume), -1);
    for (int i = 0; i < kNoteCount; ++i) {
        const int e = pairs.end[i];
        if (e < 0) continue;
        if (pairs.firstStart[e] < 0) pairs.firstStart[e] = i;
        if (IsKind(notes[i], 'S') && IsKind(notes[e], '6') && pairs.closedResume[e] < 0) pairs.closedResume[e] = i;
    }
}

long long SpanSteps(const Note& start, const Note& end, double measureScale) {
    long long length = 0;
    if (!EndsBeforeStart(start, end)) {
        length = std::max<long long>(StepIndex(end, measureScale) - StepIndex(start, measureScale), 0);
    }
    switch (KindOf(start)) {
        case '2':
        case 'X':
            // A hold from step 3 to step 7 gives 4 + 1 = 5, or 4 when the end is an "x" on its
            // line's last character. A drag of length 4 gives 2, and one of length 10 gives 7.
            return length + 1 - (IsKind(end, 'x') && end.position == end.division ? 1 : 0);
        case 'R':
        case 'S':
            return length + (IsKind(end, '6') ? 0 : 1);
        case 'G':
            return std::max<long long>(length - 3, 2);
        default:
            return 0;
    }
}
