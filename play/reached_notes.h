// Per-frame handling of the notes that the scan line has reached.
#pragma once

void ProcessReachedNotes();
