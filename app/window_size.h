// The window size of the settings, made one that works before anything is drawn.
#pragma once

#include <string>

// A "resolution" that gives no window falls back to the default; one larger than the display
// comes down to the largest the display shows with the same aspect; `resolution` then holds the
// value used. Returns the log line that says so, naming the setting and that value; empty when
// the setting is used as it is.
std::string SettleWindowSize();
