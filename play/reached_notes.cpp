#include "play/reached_notes.h"

#include <algorithm>
#include <cmath>

#include "common/app_state.h"
#include "common/play_math.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "pattern/chart_totals.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/note_layout.h"
#include "play/note_links.h"
#include "play/sound_timing.h"

namespace {

double Now() { return GetMillisecondClock(0); }

bool IsSpanEnd(char kind) { return kind == '3' || kind == 'x' || kind == '6' || kind == 's'; }
bool IsSpanStart(char kind) { return kind == '2' || kind == 'X' || kind == 'R' || kind == 'S'; }

// The halves as this pass judges them: a note at the end of its line stands at the start of
// the next measure, so it is judged two measures back.
HalfMeasures ReachHalves(const Note& note) {
    const int m = note.position == note.division ? currentMeasure - 2 : currentMeasure;
    return IsOddMeasure(currentMeasure) ? HalfMeasures{m, m + 1} : HalfMeasures{m + 1, m};
}

int ReachHalf(const Note& note) { return HalfOf(note.measure, ReachHalves(note)); }

double PointX(const Note& note, int half) { return NoteX(half, note.division, note.position); }
double PointY(const Note& note, int half) { return RowY(half, note.lane + RowOffset(KindOf(note))); }

// Steps are counted on the grid of the chart's totals, so that a whole playback ends at the
// maximum combo the header shows: `total` is what the totals give the span, less the first
// reaches of its start and end, which count on their own; the result is the span's `limit`.
// A span shorter than those two reaches (a start and end on one step) takes the start's step:
// `startCounts` is cleared then.
int LimitFor(long long total, const Note& start, const Note& end, bool& startCounts) {
    long long steps = total - (start.reached ? 0 : 1) - (end.reached ? 0 : 1);
    startCounts = true;
    if (steps < 0 && !start.reached) {
        startCounts = false;
        steps += 1;
    }
    if (steps - 1 > kMaxSpanSteps) return kMaxSpanSteps;
    return steps < 0 ? -1 : static_cast<int>(steps - 1);
}

long long GridStep(const Note& note) { return StepIndex(note, UsableMeasureScale(chartInfo.measureScale)); }

// The steps of an ending span that the drawing has not counted yet.
void CountRemainingSteps(int& counter, int limit) {
    while (counter <= limit) {
        comboState.count += 1;
        comboState.timer = 60;
        counter += 1;
        comboState.lastTime = Now();
    }
}

LaneHoldState* LaneStateOf(const Note& note, int half) {
    if (half == kNoHalf || note.lane < 1 || note.lane > kLaneCount) return nullptr;
    return half == kUpperHalf ? &upperLaneHolds[note.lane - 1] : &lowerLaneHolds[note.lane - 1];
}

void EndState(LaneHoldState& state) {
    state.active = 0;
    CountRemainingSteps(state.counter, state.limit);
}

// Only a running span has steps left: a state that ended, or was left over from an earlier
// playback (or never opened), counts nothing. Besides the state of the note's lane in the half
// it is judged in, the span that this note closes ends wherever it runs: an end at the last
// character of a line can fall in neither half.
void EndSpan(int i) {
    Note& note = notes[i];
    LaneHoldState* state = LaneStateOf(note, ReachHalf(note));
    if (state != nullptr && state->active) EndState(*state);
    if (note.lane >= 1 && note.lane <= kLaneCount) {
        for (LaneHoldState* own : {&upperLaneHolds[note.lane - 1], &lowerLaneHolds[note.lane - 1]}) {
            if (own->active && own->endIndex == i) EndState(*own);
        }
    }
    note.spanHandled = 1;
    if (optDeleteObject) note.visible = 0;
}

// Opens the span of a hold or long repeat start. A start without an end in its lane and measure
// opens nothing: it ends where it starts, so it neither flashes nor counts, as in the totals.
// Returns whether the start's first reach is a combo step of its own.
bool StartSpan(int i, const NoteLinks& links) {
    Note& note = notes[i];
    note.spanHandled = 1;
    const int e = links.spanEnd[i];
    if (e < 0) return false;
    const char kind = KindOf(note);
    Note& end = notes[e];
    // The repeat end of a long repeat resume belongs to the long repeat (the drawing marks it too).
    if (kind == 'S' && IsKind(end, '6')) end.reached = 1;

    // A repeat end's own step is part of the span here: it is counted by its first reach, if any.
    long long total = GridStep(end) - GridStep(note) + 1;
    // A hold broken at its line's last character: the resume counts that step again.
    if ((kind == '2' || kind == 'X') && IsKind(end, 'x') && end.position == end.division) total -= 1;

    LaneHoldState state{};
    state.startIndex = i;
    if (kind == 'S') {
        const int origin = links.repeatOrigin[i];
        if (origin >= 0) state.startIndex = origin;
    }
    state.frame = 0;
    state.active = 1;
    state.accumulator = 0;
    state.counter = 0;
    state.startedAt = Now();
    state.progress = scrollTick - notes[state.startIndex].tick;
    state.endIndex = e;
    bool startCounts = true;
    state.limit = LimitFor(total, note, end, startCounts);
    state.holdStartIndex = state.startIndex;
    if (kind == 'X') {
        const int start = links.holdStartInLane[i];
        state.holdStartIndex = start >= 0 ? start : i;
    }

    if (LaneHoldState* slot = LaneStateOf(note, ReachHalf(note))) *slot = state;
    return startCounts;
}

// Opens a drag with the drag end it pairs with. A drag start without one takes no slot: it
// neither flashes nor holds the combo display, and counts nothing, as in the totals.
bool StartDrag(int i, const NoteLinks& links) {
    Note& note = notes[i];
    note.spanHandled = 1;
    const int e = TakeReachPartner(links, i);
    if (e < 0) return false;
    DragState& drag = dragStates[0].active ? dragStates[1] : dragStates[0];
    drag.startIndex = i;
    drag.active = 1;
    const int half = ReachHalf(note);
    if (half != kNoHalf) drag.half = half;
    drag.frame = 0;
    drag.startedAt = Now();
    drag.endIndex = e;
    drag.accumulator = 0;
    drag.counter = 0;
    drag.progress = scrollTick - note.tick;
    const long long total = std::max<long long>(GridStep(notes[e]) - GridStep(note) - 3, 2);
    bool startCounts = true;
    drag.limit = LimitFor(total, note, notes[e], startCounts);
    return startCounts;
}

void EndDrags(int i) {
    for (DragState& drag : dragStates) {
        if (drag.endIndex != i || !drag.active) continue;
        drag.active = 0;
        CountRemainingSteps(drag.counter, drag.limit);
    }
    notes[i].spanHandled = 1;
    if (optDeleteObject) notes[i].visible = 0;
}

const SpriteSheet& EffectSheet(int type) {
    if (type == 1) return flashRepeatSheet;
    if (type == 2) return flashRepeatStartSheet;
    return flashSheet;
}

// A flash of `type` centred on note m's cell, m judged by the halves of the reached note.
void SpawnEffect(int type, int m, HalfMeasures halves) {
    const Note& target = notes[m];
    const int half = HalfOf(target.measure, halves);
    if (half == kNoHalf) return;  // no point on the field to flash at
    const SpriteSheet& sheet = EffectSheet(type);
    EffectSlot& slot = effectSlots[effectIndex];
    slot.type = type;
    slot.x = PointX(target, half) - sheet.cellWidth / 2 + normalSheet.cellWidth / 2;
    slot.y = PointY(target, half) - sheet.cellHeight / 2 + normalSheet.cellHeight / 2;
    slot.frame = 0;
    slot.spawnTime = Now();
    slot.active = 1;
    effectIndex = (effectIndex + 1) % kEffectSlotCount;
}

void SpawnFlashes(int i, const NoteLinks& links) {
    const HalfMeasures halves = ReachHalves(notes[i]);
    const char kind = KindOf(notes[i]);
    int m = i;
    if (kind == '4' || kind == '5' || kind == '6' || kind == 'S') {
        const int origin = links.repeatOrigin[i];
        if (origin >= 0) {
            SpawnEffect(1, i, halves);
            if (kind == 'S') return;
            m = origin;
        }
    }
    const char target = KindOf(notes[m]);
    if (target == '2' || target == 'G') return;
    SpawnEffect(target == '4' || target == 'R' ? 2 : 0, m, halves);
}

void SetAnchor(const Note& note, int half) {
    comboState.anchorX = PointX(note, half) + normalSheet.cellWidth / 2;
    comboState.anchorY = PointY(note, half) - maxFontImage.height;
}

// `counts`: whether the note is a combo step; a start without an end is none.
void FirstReach(int i, bool counts, const NoteLinks& links) {
    Note& note = notes[i];
    if (optDeleteObject) note.visible = 0;
    if (optHandclap) StartClap(handclapSounds[FloorMod(handclapVoice, 4)], note);
    if (optBomb) SpawnFlashes(i, links);
    if (counts) {
        comboState.count += 1;
        comboState.timer = 60;
        comboState.lastTime = Now();
        const int half = ReachHalf(note);
        if (half != kNoHalf) SetAnchor(note, half);
    }
    handclapVoice = (FloorMod(handclapVoice, 4) + 1) % 4;
    note.reached = 1;
}

}  // namespace

double ComboStepTicks() { return 90 / UsableMeasureScale(chartInfo.measureScale); }

void ProcessReachedNotes() {
    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) notes[i].paired = 0;
    const NoteLinks& links = CurrentNoteLinks();

    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) {
        Note& note = notes[i];
        if (note.tick > scrollTick) continue;
        const char kind = KindOf(note);
        bool counts = true;
        if (IsSpanEnd(kind) && !note.spanHandled) EndSpan(i);
        if (IsSpanStart(kind) && !note.spanHandled) counts = StartSpan(i, links);
        if (kind == 'G' && !note.spanHandled) counts = StartDrag(i, links);
        if (kind == 'g' && !note.spanHandled) EndDrags(i);
        if (!note.reached) FirstReach(i, counts, links);
    }
}

void ComputeComboAnchor(int index) {
    if (!IsValidNoteIndex(index)) return;
    const Note& note = notes[index];
    if (note.position == note.division) return;
    SetAnchor(note, IsOddMeasure(note.measure) ? kUpperHalf : kLowerHalf);
}
