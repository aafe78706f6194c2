#include "play/note_links.h"

#include <cstring>
#include <map>

#include "play/note_layout.h"

namespace {

// What the tables depend on, slot by slot.
struct NoteKey {
    char kind;
    int lane;
    int measure;
    int tick;
    int division;

    bool operator==(const NoteKey&) const = default;
};

NoteKey KeyOf(const Note& note) { return {KindOf(note), note.lane, note.measure, note.tick, note.division}; }

NoteKey builtFor[kNoteCount];
bool built = false;
NoteLinks links;
std::vector<std::size_t> reachCursor;

int UsedCount() {
    int n = 0;
    while (n < kNoteCount && !IsFreeNote(notes[n])) ++n;
    return n;
}

void FillNext(int* next, bool (*matches)(char)) {
    next[kNoteCount] = kNoteCount;
    for (int j = kNoteCount - 1; j >= 0; --j) next[j] = matches(KindOf(notes[j])) ? j : next[j + 1];
}

bool IsSpanEndKind(char kind) { return kind == '3' || kind == 'x' || kind == '6' || kind == 's'; }

void Build() {
    FillNext(links.nextRepeatEnd, [](char k) { return k == '6'; });
    FillNext(links.nextLongBreak, [](char k) { return k == 's'; });
    FillNext(links.nextLongResume, [](char k) { return k == 'S'; });
    FillNext(links.nextResumeEnd, [](char k) { return k == '6' || k == 's'; });

    // Backwards: the next end of each lane and measure, the next hold end of each lane.
    std::map<std::pair<int, int>, int> nextEndAt;
    std::map<int, int> nextHoldEndIn;
    int nextBreak = -1;
    for (int j = kNoteCount - 1; j >= 0; --j) {
        const Note& note = notes[j];
        const char kind = KindOf(note);
        if (IsSpanEndKind(kind)) nextEndAt[{note.lane, note.measure}] = j;
        if (kind == '3') nextHoldEndIn[note.lane] = j;
        if (kind == 'x') nextBreak = j;
        const auto end = nextEndAt.find({note.lane, note.measure});
        links.spanEnd[j] = end == nextEndAt.end() ? -1 : end->second;
        const auto hold = nextHoldEndIn.find(note.lane);
        int holdEnd = hold == nextHoldEndIn.end() ? -1 : hold->second;
        if (nextBreak >= 0 && (holdEnd < 0 || nextBreak < holdEnd)) holdEnd = nextBreak;
        links.holdEnd[j] = holdEnd;
    }

    // Forwards: the nearest repeat origin and hold start of each lane.
    std::map<int, int> lastHoldStartIn;
    int lastOrigin = -1;
    for (int j = 0; j < kNoteCount; ++j) {
        const Note& note = notes[j];
        const char kind = KindOf(note);
        if (kind == '4' || kind == 'R') lastOrigin = j;
        if (kind == '2') lastHoldStartIn[note.lane] = j;
        links.repeatOrigin[j] = lastOrigin;
        const auto start = lastHoldStartIn.find(note.lane);
        links.holdStartInLane[j] = start == lastHoldStartIn.end() ? -1 : start->second;
    }

    // Drag ends by measure, among the used notes.
    const int used = UsedCount();
    std::map<int, int> listOf;
    links.dragEndsByMeasure.clear();
    for (int j = 0; j < used; ++j) {
        if (!IsKind(notes[j], 'g')) continue;
        auto [it, added] = listOf.try_emplace(notes[j].measure, static_cast<int>(links.dragEndsByMeasure.size()));
        if (added) links.dragEndsByMeasure.emplace_back();
        links.dragEndsByMeasure[it->second].push_back(j);
    }
    std::vector<std::vector<bool>> taken;
    for (const std::vector<int>& ends : links.dragEndsByMeasure) taken.emplace_back(ends.size(), false);
    std::vector<std::size_t> firstFree(links.dragEndsByMeasure.size(), 0);
    for (int i = 0; i < kNoteCount; ++i) {
        links.dragEndList[i] = -1;
        links.drawPartner[i] = -1;
        if (i >= used || !IsKind(notes[i], 'G')) continue;
        const auto it = listOf.find(notes[i].measure);
        if (it == listOf.end()) continue;
        const int list = it->second;
        links.dragEndList[i] = list;
        const std::vector<int>& ends = links.dragEndsByMeasure[list];
        std::size_t& first = firstFree[list];
        while (first < ends.size() && taken[list][first]) ++first;
        for (std::size_t e = first; e < ends.size(); ++e) {
            if (taken[list][e] || notes[ends[e]].tick < notes[i].tick) continue;
            taken[list][e] = true;
            links.drawPartner[i] = ends[e];
            break;
        }
    }
    reachCursor.assign(links.dragEndsByMeasure.size(), 0);
}

}  // namespace

const NoteLinks& CurrentNoteLinks() {
    bool same = built;
    for (int j = 0; j < kNoteCount && same; ++j) same = builtFor[j] == KeyOf(notes[j]);
    if (!same) {
        for (int j = 0; j < kNoteCount; ++j) builtFor[j] = KeyOf(notes[j]);
        Build();
        built = true;
    }
    return links;
}

void BeginDragPairingPass(const NoteLinks& table) { reachCursor.assign(table.dragEndsByMeasure.size(), 0); }

int TakeReachPartner(const NoteLinks& table, int start) {
    const int list = table.dragEndList[start];
    if (list < 0) return -1;
    const std::vector<int>& ends = table.dragEndsByMeasure[list];
    // Ends before the cursor are taken in this pass; the flag of a taken end is `paired`.
    std::size_t& first = reachCursor[list];
    while (first < ends.size() && notes[ends[first]].paired) ++first;
    for (std::size_t e = first; e < ends.size(); ++e) {
        Note& end = notes[ends[e]];
        if (end.paired || end.division < notes[start].division) continue;
        end.paired = 1;
        return ends[e];
    }
    return -1;
}
