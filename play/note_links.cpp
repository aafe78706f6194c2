/*
 * Builds the NoteLinks tables from the note pool in backward and forward sweeps and keeps them
 * with a key for each slot. CurrentNoteLinks compares each slot's key with the one saved at the
 * last build and rebuilds when any key differs or nothing has been built. ResetNoteLinks clears
 * the state so that the next call rebuilds. Changes to fields outside the key, such as visible or
 * reached, never cause a rebuild.
 */
#include "play/note_links.h"

#include <cstring>
#include <map>

#include "pattern/chart_totals.h"
#include "play/note_layout.h"

namespace {

// What the tables depend on, slot by slot.
struct NoteKey {
    char kind;
    int lane;
    int measure;
    int tick;
    int division;
    int position;

    bool operator==(const NoteKey&) const = default;
};

NoteKey KeyOf(const Note& note) {
    return {KindOf(note), note.lane, note.measure, note.tick, note.division, note.position};
}

// The key of each slot at the last build; it is only compared while built is true.
NoteKey builtFor[kNoteCount];
bool built = false;
NoteLinks links;

// The used notes form a prefix of the pool: the count stops at the first free slot.
int UsedCount() {
    int n = 0;
    while (n < kNoteCount && !IsFreeNote(notes[n])) ++n;
    return n;
}

// A backward fill with next[kNoteCount] as the sentinel: if slots 2 and 5 match, slots 0 to 2 get
// 2, slots 3 to 5 get 5, and later slots get kNoteCount.
void FillNext(int* next, bool (*matches)(char)) {
    next[kNoteCount] = kNoteCount;
    for (int j = kNoteCount - 1; j >= 0; --j) next[j] = matches(KindOf(notes[j])) ? j : next[j + 1];
}

// Each used drag start, in pool order, takes the first drag end of its measure, in pool order,
// that `fits` it and that no earlier start took.
void PairDrags(int* partner, bool (*fits)(const Note&, const Note&)) {
    // Drag ends are grouped by measure, in pool order, from the used prefix only.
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
    for (int i = 0; i < kNoteCount; ++i) {
        partner[i] = -1;
        if (i >= used || !IsKind(notes[i], 'G')) continue;
        const auto it = endsOf.find(notes[i].measure);
        if (it == endsOf.end()) continue;
        Ends& ends = it->second;
        while (ends.front < ends.slots.size() && taken[ends.slots[ends.front]]) ++ends.front;
        for (std::size_t e = ends.front; e < ends.slots.size(); ++e) {
            const int end = ends.slots[e];
            // A start at tick 100 with ends at ticks 50 and 200 in its measure skips the 50 and
            // takes the 200; a later start at tick 40 can still take the 50.
            if (taken[end] || !fits(notes[i], notes[end])) continue;
            taken[end] = true;
            partner[i] = end;
            break;
        }
    }
}

void Build() {
    FillNext(links.nextRepeatEnd, [](char k) { return k == '6'; });
    FillNext(links.nextLongBreak, [](char k) { return k == 's'; });
    FillNext(links.nextLongResume, [](char k) { return k == 'S'; });
    FillNext(links.nextResumeEnd, [](char k) { return k == '6' || k == 's'; });

    // Backwards: the next hold end of each lane.
    std::map<int, int> nextHoldEndIn;
    int nextBreak = -1;
    // Sweeping backwards leaves, at each slot, the nearest '3' at or after it in its lane and the
    // nearest 'x' in any lane, and the earlier of the two wins: with a '3' in the lane at 9 and an
    // 'x' at 7, holdEnd is 7.
    for (int j = kNoteCount - 1; j >= 0; --j) {
        const Note& note = notes[j];
        const char kind = KindOf(note);
        if (kind == '3') nextHoldEndIn[note.lane] = j;
        if (kind == 'x') nextBreak = j;
        const auto hold = nextHoldEndIn.find(note.lane);
        int holdEnd = hold == nextHoldEndIn.end() ? -1 : hold->second;
        if (nextBreak >= 0 && (holdEnd < 0 || nextBreak < holdEnd)) holdEnd = nextBreak;
        links.holdEnd[j] = holdEnd;
    }

    // Forwards: the nearest repeat origin and hold start of each lane.
    std::map<int, int> lastHoldStartIn;
    int lastOrigin = -1;
    // The repeat origin is shared by all lanes, while hold starts are tracked per lane.
    for (int j = 0; j < kNoteCount; ++j) {
        const Note& note = notes[j];
        const char kind = KindOf(note);
        if (kind == '4' || kind == 'R') lastOrigin = j;
        if (kind == '2') lastHoldStartIn[note.lane] = j;
        links.repeatOrigin[j] = lastOrigin;
        const auto start = lastHoldStartIn.find(note.lane);
        links.holdStartInLane[j] = start == lastHoldStartIn.end() ? -1 : start->second;
    }

    // A drag end fits a start when its tick is not earlier than the start's tick.
    PairDrags(links.drawPartner, [](const Note& start, const Note& end) { return end.tick >= start.tick; });
    PairSpans(links.spans);
}

}  // namespace

const NoteLinks& CurrentNoteLinks() {
    // While built is false the tables count as stale, whatever the keys hold.
    bool same = built;
    for (int j = 0; j < kNoteCount && same; ++j) same = builtFor[j] == KeyOf(notes[j]);
    if (!same) {
        // The keys are saved before Build, so the next call compares against the pool these tables
        // come from.
        for (int j = 0; j < kNoteCount; ++j) builtFor[j] = KeyOf(notes[j]);
        Build();
        built = true;
    }
    return links;
}

void ResetNoteLinks() {
    for (NoteKey& key : builtFor) key = NoteKey{};
    built = false;
    links = NoteLinks{};
}
