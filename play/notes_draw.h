// The notes of the two measures on show, with their hold lines, repeat lines, long repeat
// bands, chains and drags.
#pragma once

void DrawNotes();

// Forgets what the last pass kept, as at process start.
void ResetNotesDrawGlobals();
