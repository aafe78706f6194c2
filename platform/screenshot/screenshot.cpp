#include "platform/kit.h"

int SaveScreenRegion(int, int, int, int, const char*, int, int, int, int) { return -1; }
