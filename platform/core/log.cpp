#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/core/log_lines.h"
#include "platform/kit.h"

namespace kit {
namespace {
std::mutex logMutex;
std::FILE* logFile = nullptr;
bool logOpenTried = false;
bool logFileAllowed = false;
std::vector<std::string> beforeStart;  // lines for the file logged before it could be opened
std::deque<std::string> recent;
constexpr std::size_t kRecentLines = 1000;
}  // namespace

void Log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(logMutex);
    // A user starting the program from a terminal sees why it did not come up.
    std::fprintf(stderr, "%s\n", line);
    recent.emplace_back(line);
    if (recent.size() > kRecentLines) recent.pop_front();
    if (!GetSettings().logFile) return;
    if (!logFileAllowed) {
        if (beforeStart.size() < kRecentLines) beforeStart.emplace_back(line);
        return;
    }
    if (logFile == nullptr && !logOpenTried) {
        logOpenTried = true;
        logFile = std::fopen("Log.txt", "w");
    }
    if (logFile != nullptr) {
        std::fprintf(logFile, "%s\n", line);
        std::fflush(logFile);
    }
}

std::vector<std::string> RecentLogLines() {
    std::lock_guard<std::mutex> lock(logMutex);
    return {recent.begin(), recent.end()};
}

void ClearRecentLogLines() {
    std::lock_guard<std::mutex> lock(logMutex);
    recent.clear();
}

void StartLogFile() {
    std::lock_guard<std::mutex> lock(logMutex);
    logFileAllowed = true;
    if (GetSettings().logFile && !beforeStart.empty() && logFile == nullptr && !logOpenTried) {
        logOpenTried = true;
        logFile = std::fopen("Log.txt", "w");
    }
    if (logFile != nullptr) {
        for (const std::string& line : beforeStart) std::fprintf(logFile, "%s\n", line.c_str());
        std::fflush(logFile);
    }
    beforeStart.clear();
}

void CloseLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    if (logFile != nullptr) std::fclose(logFile);
    logFile = nullptr;
    logOpenTried = false;
    logFileAllowed = false;
    beforeStart.clear();
}

}  // namespace kit

int WriteLogLine(const char* text) {
    if (text == nullptr) return -1;
    kit::Log("%s", text);
    return 0;
}
