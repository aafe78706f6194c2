// Where the play view's starts find their ends and partners. Found once per chart in one sweep
// of the pool, so that neither the drawing nor the reached-note pass searches the pool again
// from every start in every frame. The tables follow the pool: they are rebuilt as soon as a
// note's kind or place differs from the pool they were built for.
#pragma once

#include <vector>

#include "pattern/chart.h"

struct NoteLinks {
    // First hold end, hold break, repeat end or long repeat break at or after the note, in its
    // lane and measure; -1 when none.
    int spanEnd[kNoteCount];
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
    // The drag end each drag start pairs with in the chart's totals: the first one of its
    // measure, in pool order, that passes the totals' position test and that no earlier start
    // has taken; -1.
    int totalsPartner[kNoteCount];
};

// The links of the pool as it is now.
const NoteLinks& CurrentNoteLinks();

// The drag end that a drag start takes in the reached-note pass: its partner in the totals,
// when the scan line has not passed it and no start of this playback has taken it; it is marked
// taken (and `paired`). -1 when none. ForgetReachPairings starts a playback.
void ForgetReachPairings();
int TakeReachPartner(const NoteLinks& links, int start);
