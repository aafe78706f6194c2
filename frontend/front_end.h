// The title and selection screens' per-frame logic.
#pragma once

void UpdateFrontEnd();
