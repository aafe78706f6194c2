/*
 * Defines the play-state records as fixed global arrays, where each hold, drag and flash counts as
 * running only while its active byte is set. The two deactivate functions clear just those bytes
 * and leave the other fields as they were, while the reset sets every field, index and counter
 * back to zero.
 */
#include "common/play_records.h"

LaneHoldState upperLaneHolds[kLaneCount];
LaneHoldState lowerLaneHolds[kLaneCount];
DragState dragStates[kDragSlotCount];
EffectSlot effectSlots[kEffectSlotCount];
int effectIndex;
ComboState comboState;
int handclapVoice;

void DeactivateEffectsAndHolds() {
    for (EffectSlot& slot : effectSlots) slot.active = 0;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        upperLaneHolds[lane].active = 0;
        lowerLaneHolds[lane].active = 0;
    }
}

void DeactivateAllSpans() {
    DeactivateEffectsAndHolds();
    for (DragState& drag : dragStates) drag.active = 0;
}

void ResetPlayRecordsGlobals() {
    for (int lane = 0; lane < kLaneCount; ++lane) {
        upperLaneHolds[lane] = LaneHoldState{};
        lowerLaneHolds[lane] = LaneHoldState{};
    }
    for (DragState& drag : dragStates) drag = DragState{};
    for (EffectSlot& slot : effectSlots) slot = EffectSlot{};
    effectIndex = 0;
    comboState = ComboState{};
    handclapVoice = 0;
}
