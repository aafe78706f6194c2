// Where the play view's starts find their ends and partners. Found once per chart in one sweep
// of the pool, so that neither the drawing nor the reached-note pass searches the pool again
// from every start in every frame. The tables follow the pool: they are rebuilt as soon as a
// note's kind or place differs from the pool they were built for.
#pragma once

#include <vector>

#include "pattern/chart.h"
#include "pattern/span_pairs.h"

struct NoteLinks {
    // First hold end in the note's lane or hold break in any lane at or after the note; -1.
    int holdEnd[kNoteCount];
    // The first note of a kind at or after slot j (index kNoteCount when none); sized one more
    // so that the slot after the last may be asked for.
    int nextRepeatEnd[kNoteCount + 1];   // "6"
    int nextLongBreak[kNoteCount + 1];   // "s"
    int nextLongResume[kNoteCount + 1];  // "S"
    int nextResumeEnd[kNoteCount + 1];   // "6" or "s"
    // Nearest repeat start or long repeat start at or before the note; -1.
    int repeatOrigin[kNoteCount];
    // Nearest hold start in the note's lane at or before it; -1.
    int holdStartInLane[kNoteCount];
    // The drag end the drawing pairs with each drag start: the first one of the start's measure,
    // in pool order, at or after the start's tick and not taken by an earlier start; -1.
    int drawPartner[kNoteCount];
    // The ends of the spans, as the chart's totals pair them; the playback plays these.
    SpanPairs spans;
};

// The links of the pool as it is now.
const NoteLinks& CurrentNoteLinks();

// Forgets the tables and the pool they were built for, as at process start.
void ResetNoteLinks();
