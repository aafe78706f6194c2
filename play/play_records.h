// Play-state records: effect slots, lane holds, drags and the combo.
#pragma once

// Marks every effect slot and lane hold inactive.
void DeactivateEffectsAndHolds();
