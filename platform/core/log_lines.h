// What the kit has logged lately, kept in memory whether or not the log file is on.
#pragma once

#include <string>
#include <vector>

namespace kit {
std::vector<std::string> RecentLogLines();
void ClearRecentLogLines();
void CloseLog();
// From here on "Log.txt" may be written (once this instance holds the instance lock: a refused
// second start must not wipe the running program's log); the lines logged before go first.
void StartLogFile();
}  // namespace kit
