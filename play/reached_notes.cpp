#include "play/reached_notes.h"

#include <algorithm>
#include <cmath>

#include "common/app_state.h"
#include "common/play_math.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "pattern/chart_totals.h"
#include "pattern/span_pairs.h"
#include "platform/kit.h"
#include "play/background_spans.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/note_layout.h"
#include "play/note_links.h"
#include "play/sound_timing.h"

namespace {

double Now() { return GetMillisecondClock(0); }

bool IsSpanEnd(char kind) { return kind == '3' || kind == 'x' || kind == '6' || kind == 's'; }
bool IsHoldOrLongStart(char kind) { return kind == '2' || kind == 'X' || kind == 'R' || kind == 'S'; }

FlashObserver flashObserver = nullptr;

// A note is judged with the halves on show when the scan line reaches it on time, however late
// the frame comes: a note at the end of its line stands at the start of the next measure, and
// is judged two measures back from there.
HalfMeasures ReachHalves(const Note& note) {
    const bool atLineEnd = note.position == note.division;
    const int shown = atLineEnd ? note.measure + 1 : note.measure;
    const int m = atLineEnd ? shown - 2 : shown;
    return IsOddMeasure(shown) ? HalfMeasures{m, m + 1} : HalfMeasures{m + 1, m};
}

int ReachHalf(const Note& note) { return HalfOf(note.measure, ReachHalves(note)); }

double PointX(const Note& note, int half) { return NoteX(half, note.division, note.position); }
double PointY(const Note& note, int half) { return RowY(half, note.lane + RowOffset(KindOf(note))); }

// What a span start with an end yields: its own first reach, when that is a step, and `limit` + 1
// steps of its span, together the steps the chart's totals give the span. A hold resume is
// marked reached before playback, so it has no first reach; a span that the totals give no step
// (a long repeat whose repeat end lies on its start's step) takes the start's step too.
struct SpanBudget {
    bool startCounts;
    int limit;
};

SpanBudget BudgetOf(int i, int e, const NoteLinks& links) {
    const Note& start = notes[i];
    long long steps = SpanSteps(start, notes[e], UsableMeasureScale(chartInfo.measureScale));
    // The repeat end that closes a long repeat resume gives no step of its own: the resume's span
    // counts it.
    if (links.spans.closedResume[e] == i) steps += 1;
    SpanBudget budget{!IsKind(start, 'X') && steps > 0, -1};
    if (budget.startCounts) steps -= 1;
    budget.limit = steps - 1 > kMaxSpanSteps ? kMaxSpanSteps : static_cast<int>(steps - 1);
    return budget;
}

void CountStep() {
    comboState.count += 1;
    comboState.timer = 60;
    comboState.lastTime = Now();
}

// The steps of an ending span that the drawing has not counted yet.
void CountRemainingSteps(int& counter, int limit) {
    while (counter <= limit) {
        CountStep();
        counter += 1;
    }
}

LaneHoldState* LaneStateOf(const Note& note, int half) {
    if (half == kNoHalf || note.lane < 1 || note.lane > kLaneCount) return nullptr;
    return half == kUpperHalf ? &upperLaneHolds[note.lane - 1] : &lowerLaneHolds[note.lane - 1];
}

// Every running span that ends at note i ends, wherever it runs; a span that ends elsewhere
// runs on, so that no span stops before its end or runs past it.
void EndSpan(int i) {
    Note& note = notes[i];
    for (int lane = 0; lane < kLaneCount; ++lane) {
        for (LaneHoldState* state : {&upperLaneHolds[lane], &lowerLaneHolds[lane]}) {
            if (!state->active || state->endIndex != i) continue;
            state->active = 0;
            CountRemainingSteps(state->counter, state->limit);
        }
    }
    EndBackgroundSpans(i);
    note.spanHandled = 1;
    if (optDeleteObject) note.visible = 0;
}

// Opens the span of a hold or long repeat start with the end the chart's totals pair it with.
// A start without an end opens nothing: it neither flashes nor counts, as in the totals. An end
// reached already (it lies before its start in time, or earlier in this pass) closes the span at
// once. Returns whether the start's first reach is a combo step of its own.
bool StartSpan(int i, const NoteLinks& links) {
    Note& note = notes[i];
    note.spanHandled = 1;
    const int e = links.spans.end[i];
    if (e < 0) return false;
    const char kind = KindOf(note);
    Note& end = notes[e];
    // The repeat end of a long repeat resume belongs to the long repeat (the drawing marks it too).
    if (kind == 'S' && IsKind(end, '6')) end.reached = 1;
    const SpanBudget budget = BudgetOf(i, e, links);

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
    state.limit = budget.limit;
    state.holdStartIndex = state.startIndex;
    if (kind == 'X') {
        const int start = links.holdStartInLane[i];
        state.holdStartIndex = start >= 0 ? start : i;
    }

    if (end.spanHandled) {
        CountRemainingSteps(state.counter, state.limit);
        return budget.startCounts;
    }
    LaneHoldState* slot = LaneStateOf(note, ReachHalf(note));
    if (slot == nullptr) {
        KeepCounting(state);
    } else {
        if (slot->active) KeepCounting(*slot);
        *slot = state;
    }
    return budget.startCounts;
}

// Opens a drag with the drag end the chart's totals pair it with. A drag start without one
// takes no slot: it neither flashes nor holds the combo display, and counts nothing, as in the
// totals.
bool StartDrag(int i, const NoteLinks& links) {
    Note& note = notes[i];
    note.spanHandled = 1;
    const int e = links.spans.end[i];
    if (e < 0) return false;
    notes[e].paired = 1;
    const SpanBudget budget = BudgetOf(i, e, links);
    DragState drag{};
    drag.startIndex = i;
    drag.active = 1;
    drag.half = ReachHalf(note) == kLowerHalf ? 1 : 0;
    drag.frame = 0;
    drag.startedAt = Now();
    drag.endIndex = e;
    drag.accumulator = 0;
    drag.counter = 0;
    drag.progress = scrollTick - note.tick;
    drag.limit = budget.limit;
    if (notes[e].spanHandled) {
        CountRemainingSteps(drag.counter, drag.limit);
        return budget.startCounts;
    }
    DragState& slot = dragStates[0].active ? dragStates[1] : dragStates[0];
    if (slot.active) KeepCounting(slot);
    slot = drag;
    return budget.startCounts;
}

void EndDrags(int i) {
    for (DragState& drag : dragStates) {
        if (drag.endIndex != i || !drag.active) continue;
        drag.active = 0;
        CountRemainingSteps(drag.counter, drag.limit);
    }
    EndBackgroundSpans(i);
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
    if (flashObserver != nullptr) flashObserver(m, type);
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
        CountStep();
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
    AdvanceBackgroundSpans();

    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) {
        Note& note = notes[i];
        if (note.tick > scrollTick) continue;
        const char kind = KindOf(note);
        // Only the kinds the chart's totals count are combo steps.
        bool counts = IsSingleKind(kind);
        if (IsSpanEnd(kind) && !note.spanHandled) EndSpan(i);
        if (IsHoldOrLongStart(kind) && !note.spanHandled) counts = StartSpan(i, links);
        if (kind == 'G' && !note.spanHandled) counts = StartDrag(i, links);
        if (kind == 'g' && !note.spanHandled) EndDrags(i);
        if (!note.reached) FirstReach(i, counts, links);
    }
}

void SetFlashObserver(FlashObserver observer) { flashObserver = observer; }

void ComputeComboAnchor(int index) {
    if (!IsValidNoteIndex(index)) return;
    const Note& note = notes[index];
    if (note.position == note.division) return;
    SetAnchor(note, IsOddMeasure(note.measure) ? kUpperHalf : kLowerHalf);
}
