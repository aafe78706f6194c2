#include "play/reached_notes.h"

// Reached notes are handled once the play view arrives.
void ProcessReachedNotes() {}
