/*
 * Draws the flash effects and advances the running holds, long repeats and drags, turning the
 * ticks the play position gains along each span into combo steps. Each span's progress follows
 * scrollTick up to its end note, and the gain piles up in its accumulator. Each step's worth in
 * the accumulator counts one combo step, until the counter passes the span's limit. Animation
 * cells follow the millisecond clock, one per 16 ms, from 16-cell sheets.
 */
#include "play/spans.h"

#include "common/app_state.h"
#include "common/play_math.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/note_layout.h"
#include "play/reached_notes.h"

namespace {

double Now() { return GetMillisecondClock(0); }

// Animation cells advance one per 16 ms.
int CellsSince(double since) { return TruncToInt((Now() - since) * 0.0625); }

// An index that IsValidNoteIndex rejects reads note 0 instead.
const Note& NoteAt(int index) { return notes[IsValidNoteIndex(index) ? index : 0]; }

const SpriteSheet& EffectSheet(int type) {
    if (type == 1) return flashRepeatSheet;
    if (type == 2) return flashRepeatStartSheet;
    return flashSheet;
}

// Moves a span's progress to the play position, at most to its end, and returns the ticks gained.
int Advance(int& progress, int startIndex, int endIndex) {
    // Example: start at tick 100, end at 460, scrollTick 300 and progress 150 give p 200 and a
    // gain of 50. Past tick 460, p stays at 360 and the gains stop; a play position that moves
    // back gives a negative gain.
    const int startTick = NoteAt(startIndex).tick;
    int p = scrollTick - startTick;
    const int length = NoteAt(endIndex).tick - startTick;
    if (p > length) p = length;
    const int gained = p - progress;
    progress = p;
    return gained;
}

// The callers stamp comboState.lastTime themselves after each step.
void CountStep() {
    comboState.count += 1;
    comboState.timer = 60;
}

}  // namespace

double ScanLineCentre(int half) { return (half == kLowerHalf ? lowerLineX : upperLineX) + HalfWidth(lineImage); }

CanvasPoint DragMovingPoint(int startIndex, int endIndex, int half) {
    const Note& start = NoteAt(startIndex);
    const Note& end = NoteAt(endIndex);
    const double xg = NoteX(half, end.division, end.position);
    const int delta = end.lane - start.lane;
    const int ticks = end.tick - start.tick;
    // A drag without length has nothing left to cover.
    double remaining = 0;
    if (ticks != 0) remaining = (half == kLowerHalf ? lowerLineX - xg : xg - upperLineX) / ticks;
    // x stays on the scan line, and y moves 108 per lane of difference, scaled by 1 - remaining:
    // with delta 2 and remaining 0, the point lies 216 past the start's row.
    return {ScanLineCentre(half), RowY(half, start.lane) + 108.0 * delta * (1 - remaining) + HalfHeight(normalSheet)};
}

void DrawEffectSlots() {
    for (EffectSlot& slot : effectSlots) {
        if (!slot.active) continue;
        // The cell is drawn before the frame is updated, so a new slot shows cell 0 first; without
        // optBomb nothing is drawn, yet slots still age and expire.
        if (optBomb) DrawFrameAt(EffectSheet(slot.type).frames[FloorMod(slot.frame, 16)], slot.x, slot.y);
        slot.frame = CellsSince(slot.spawnTime);
        // A clock that ran backwards (its 31-bit wrap) ends the effect as well.
        if (slot.frame >= 16 || slot.frame < 0) slot.active = 0;
    }
}

void AdvanceHoldSpans() {
    const double step = ComboStepTicks();
    for (int lane = 0; lane < kLaneCount; ++lane) {
        for (int half : {kUpperHalf, kLowerHalf}) {
            LaneHoldState& s = half == kUpperHalf ? upperLaneHolds[lane] : lowerLaneHolds[lane];
            if (!s.active) continue;
            const double rowY = RowY(half, lane + 1);
            if (optBomb) {
                DrawFrameAt(flashLongSheet.frames[FloorMod(s.frame, 16)],
                            ScanLineCentre(half) - HalfWidth(flashLongSheet),
                            rowY + HalfHeight(normalSheet) - HalfHeight(flashLongSheet));
                const Note& start = NoteAt(s.startIndex);
                if (!IsKind(start, 'X')) {
                    const double xs = NoteX(half, start.division, start.position);
                    const double ys = RowY(half, start.lane);
                    DrawFrameAt(flashLongStartSheet.frames[FloorMod(s.frame, 16)],
                                xs + HalfWidth(normalSheet) - HalfWidth(flashLongStartSheet),
                                ys + HalfHeight(normalSheet) - HalfHeight(flashLongStartSheet));
                }
            }
            s.frame = FloorMod(CellsSince(s.startedAt), 16);
            s.accumulator += Advance(s.progress, s.startIndex, s.endIndex);
            // A step counts only when the accumulator is strictly above one step: with a step of
            // 90, exactly 90 waits for more ticks. The counter runs from 0 through limit, so there
            // are at most limit + 1 steps, and none when limit is -1.
            while (s.accumulator > step && s.counter <= s.limit) {
                CountStep();
                // Only the whole part of the step is taken off, so a step of 128.57 ticks removes
                // 128 per count.
                s.accumulator -= TruncToInt(step);
                comboState.lastTime = Now();
                ComputeComboAnchor(s.holdStartIndex);
                s.counter += 1;
            }
        }
    }
}

void AdvanceDragSpans() {
    const double step = ComboStepTicks();
    for (DragState& d : dragStates) {
        if (!d.active) continue;
        const int half = d.half == 1 ? kLowerHalf : kUpperHalf;
        const CanvasPoint point = DragMovingPoint(d.startIndex, d.endIndex, half);
        d.x = point.x;
        d.y = point.y;
        if (optBomb) {
            DrawFrameAt(flashDragLongSheet.frames[FloorMod(d.frame, 16)], d.x - HalfWidth(flashDragLongSheet),
                        d.y - HalfHeight(flashDragLongSheet));
        }
        d.frame = FloorMod(CellsSince(d.startedAt), 16);
        d.accumulator += Advance(d.progress, d.startIndex, d.endIndex);
        // The combo display follows the drag point on every frame, whether a step counts or not.
        comboState.anchorX = d.x;
        comboState.anchorY = d.y - HalfHeight(normalSheet);
        while (d.accumulator > step && d.counter <= d.limit) {
            CountStep();
            d.accumulator -= TruncToInt(step);
            comboState.lastTime = Now();
            d.counter += 1;
        }
    }
}
