// Every module's globals at once.
#pragma once

// Each module's globals back to their process-start values, through each module's own reset:
// run before start-up, and by the unit tests before every case.
void ResetProgramGlobals();
