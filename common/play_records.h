// Play-state records: running holds and long repeats per lane, running drags, flash effects,
// the combo, and the turn of the hand-clap voices.
#pragma once

struct LaneHoldState {
    int frame;
    unsigned char active;
    int startIndex;   // the note whose tick is the span's origin
    int progress;     // play ticks from the origin to the play position
    int accumulator;  // play ticks not yet turned into combo steps
    int counter;      // combo steps counted so far
    int limit;        // the span yields limit + 1 steps
    int endIndex;
    int holdStartIndex;  // where the combo is shown while the drawing counts steps
    double startedAt;
};

struct DragState {
    int frame;
    unsigned char active;
    int startIndex;
    int endIndex;
    int half;  // 0 upper, 1 lower
    double x;
    double y;
    int progress;
    int accumulator;
    int counter;
    int limit;
    double startedAt;
};

struct EffectSlot {
    int type;  // 0 flash, 1 repeat flash, 2 repeat start flash
    int frame;
    unsigned char active;
    double x;
    double y;
    double spawnTime;
};

struct ComboState {
    int count;
    int timer;
    double anchorX;
    double anchorY;
    double lastTime;
};

constexpr int kLaneCount = 4;
constexpr int kDragSlotCount = 2;
constexpr int kEffectSlotCount = 16;

extern LaneHoldState upperLaneHolds[kLaneCount];
extern LaneHoldState lowerLaneHolds[kLaneCount];
extern DragState dragStates[kDragSlotCount];
extern EffectSlot effectSlots[kEffectSlotCount];
extern int effectIndex;
extern ComboState comboState;
extern int handclapVoice;

// Marks every effect slot and lane hold inactive (not the drags).
void DeactivateEffectsAndHolds();
// Marks every effect slot, lane hold and drag inactive.
void DeactivateAllSpans();

// This file's globals to their process-start values (zero).
void ResetPlayRecordsGlobals();
