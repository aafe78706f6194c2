#include "play/reached_notes.h"

#include <cmath>

#include "app/app_state.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/note_layout.h"
#include "play/play_math.h"
#include "play/play_records.h"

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

// Whole combo steps from one tick to another, less `less`, never above the cap.
int StepLimit(int fromTick, int toTick, int less) {
    const double steps = std::floor((static_cast<double>(toTick) - fromTick) / ComboStepTicks());
    const int limit = TruncToInt(steps - less);
    return limit > kMaxSpanSteps ? kMaxSpanSteps : limit;
}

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

// Only a running span has steps left: a state that ended, or was left over from an earlier
// playback (or never opened), counts nothing.
void EndSpan(Note& note) {
    LaneHoldState* state = LaneStateOf(note, ReachHalf(note));
    if (state != nullptr && state->active) {
        state->active = 0;
        CountRemainingSteps(state->counter, state->limit);
    }
    note.spanHandled = 1;
    if (optDeleteObject) note.visible = 0;
}

// The nearest note at or before `from` whose kind is `a` or `b`; -1 when there is none.
int FindBackward(int from, char a, char b) {
    for (int j = from; j >= 0; --j) {
        const char kind = KindOf(notes[j]);
        if (kind == a || kind == b) return j;
    }
    return -1;
}

int FindHoldStartInLane(int from, int lane) {
    for (int j = from; j >= 0; --j) {
        if (IsKind(notes[j], '2') && notes[j].lane == lane) return j;
    }
    return -1;
}

void StartSpan(int i) {
    Note& note = notes[i];
    const char kind = KindOf(note);
    LaneHoldState state{};
    state.startIndex = i;
    if (kind == 'S') {
        const int origin = FindBackward(i, '4', 'R');
        if (origin >= 0) state.startIndex = origin;
    }
    state.frame = 0;
    state.active = 1;
    state.accumulator = 0;
    state.counter = 0;
    state.startedAt = Now();
    state.progress = scrollTick - notes[state.startIndex].tick;

    // Without an end the span counts nothing and ends at its own start.
    state.endIndex = i;
    state.limit = -1;
    for (int j = i; j < kNoteCount; ++j) {
        const Note& end = notes[j];
        if (IsSpanEnd(KindOf(end)) && end.lane == note.lane && end.measure == note.measure) {
            state.endIndex = j;
            state.limit = StepLimit(note.tick, end.tick, 1);
            break;
        }
    }

    state.holdStartIndex = state.startIndex;
    if (kind == 'X') {
        const int start = FindHoldStartInLane(i, note.lane);
        state.holdStartIndex = start >= 0 ? start : i;
    }

    if (LaneHoldState* slot = LaneStateOf(note, ReachHalf(note))) *slot = state;
    note.spanHandled = 1;
}

void StartDrag(int i) {
    Note& note = notes[i];
    DragState& drag = dragStates[0].active ? dragStates[1] : dragStates[0];
    drag.startIndex = i;
    drag.active = 1;
    const int half = ReachHalf(note);
    if (half != kNoHalf) drag.half = half;
    drag.frame = 0;
    drag.startedAt = Now();

    // Without a partner the drag counts nothing and ends at its own start.
    drag.endIndex = i;
    for (int j = 0; j < kNoteCount && !IsFreeNote(notes[j]); ++j) {
        Note& end = notes[j];
        if (IsKind(end, 'g') && end.division >= note.division && !end.paired && end.measure == note.measure) {
            drag.endIndex = j;
            end.paired = 1;
            break;
        }
    }

    drag.accumulator = 0;
    drag.counter = 0;
    drag.progress = scrollTick - note.tick;
    if (drag.endIndex == i) {
        drag.limit = -1;
    } else {
        drag.limit = StepLimit(note.tick, notes[drag.endIndex].tick, 4);
        if (drag.limit < 0) drag.limit = 0;
    }
    note.spanHandled = 1;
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

void SpawnFlashes(int i) {
    const HalfMeasures halves = ReachHalves(notes[i]);
    const char kind = KindOf(notes[i]);
    int m = i;
    if (kind == '4' || kind == '5' || kind == '6' || kind == 'S') {
        const int origin = FindBackward(i, '4', 'R');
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

void FirstReach(int i) {
    Note& note = notes[i];
    if (optDeleteObject) note.visible = 0;
    if (optHandclap) StartSoundPlayback(handclapSounds[FloorMod(handclapVoice, 4)], 1, 1);
    if (optBomb) SpawnFlashes(i);
    comboState.count += 1;
    comboState.timer = 60;
    comboState.lastTime = Now();
    const int half = ReachHalf(note);
    if (half != kNoHalf) SetAnchor(note, half);
    handclapVoice = (FloorMod(handclapVoice, 4) + 1) % 4;
    note.reached = 1;
}

}  // namespace

double ComboStepTicks() { return 90 / UsableMeasureScale(chartInfo.measureScale); }

void ProcessReachedNotes() {
    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) notes[i].paired = 0;

    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) {
        Note& note = notes[i];
        if (note.tick > scrollTick) continue;
        const char kind = KindOf(note);
        if (IsSpanEnd(kind) && !note.spanHandled) EndSpan(note);
        if (IsSpanStart(kind) && !note.spanHandled) StartSpan(i);
        if (kind == 'G' && !note.spanHandled) StartDrag(i);
        if (kind == 'g' && !note.spanHandled) EndDrags(i);
        if (!note.reached) FirstReach(i);
    }
}

void ComputeComboAnchor(int index) {
    if (!IsValidNoteIndex(index)) return;
    const Note& note = notes[index];
    if (note.position == note.division) return;
    SetAnchor(note, IsOddMeasure(note.measure) ? kUpperHalf : kLowerHalf);
}
