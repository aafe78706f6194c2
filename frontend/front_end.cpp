#include "frontend/front_end.h"

// The title and selection screens arrive with the front end.
void UpdateFrontEnd() {}
