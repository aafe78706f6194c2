// What the kit has logged lately, kept in memory whether or not the log file is on.
#pragma once

#include <string>
#include <vector>

namespace kit {
std::vector<std::string> RecentLogLines();
void ClearRecentLogLines();
void CloseLog();
}  // namespace kit
