// The one pairing of span ends with span starts: the chart's totals count it and the playback
// plays it, so that a whole playback ends at the maximum combo the header shows.
#pragma once

#include "pattern/chart.h"

struct SpanPairs {
    // For a hold start or resume, a long repeat start or resume and a drag start: the note its
    // span ends at; -1 when it has none.
    int end[kNoteCount];
    // For a note that ends spans: the first start, in pool order, whose span ends there; -1.
    int firstStart[kNoteCount];
    // For a repeat end "6": the first long repeat resume "S", in pool order, that it closes;
    // -1. Such a repeat end gives no step of its own; that resume's span counts it.
    int closedResume[kNoteCount];
};

// The pairs of the pool as it is now. A hold start "2" or resume "X" ends at the first hold end
// "3" or hold break "x" at or after it in pool order, and a long repeat start "R" or resume "S"
// at the first long repeat break "s" or repeat end "6", lane and measure not compared. Each
// drag start "G", in pool order, takes the first drag end "g" of its measure, in pool order
// and up to the first free slot, that passes DragEndPasses and that no earlier start took.
void PairSpans(SpanPairs& pairs);

// The note kinds that count one combo step each.
bool IsSingleKind(char kind);
// "2", "X", "R", "S" and "G".
bool IsSpanStartKind(char kind);

// An end that lies before its start in time: the span ends where it starts.
inline bool EndsBeforeStart(const Note& start, const Note& end) { return end.tick < start.tick; }

// The combo steps the chart's totals give the span from `start` to `end`, never negative: the
// span's length on the grid of the steps (StepIndex), none when the end lies before the start
// in time or on an earlier step of its line, and for
//   holds: the length plus 1, less 1 when the end is a hold break at its line's last character
//          (the resume at the next line's first character counts that step again);
//   long repeats: the length, plus 1 unless the end is a repeat end (which counts on its own);
//   drags: the length less 3, at least 2.
long long SpanSteps(const Note& start, const Note& end, double measureScale);
