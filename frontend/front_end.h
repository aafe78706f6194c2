// The title and selection screens' per-frame logic and drawing, and the state the keys change.
#pragma once

#include "frontend/note_skins.h"
#include "frontend/select_screen.h"
#include "frontend/title_screen.h"

// The front end's logic, once per frame, after the keys and before the drawing.
void UpdateFrontEnd();

// Every front-end global to its process-start value.
void ResetFrontEndGlobals();
