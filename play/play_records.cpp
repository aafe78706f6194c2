#include "play/play_records.h"

// The records themselves arrive with the play view; until then there is nothing to deactivate.
void DeactivateEffectsAndHolds() {}
