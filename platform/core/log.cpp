/*
 * Log formats a line, writes it to standard error, keeps it among the last 1000 in memory and,
 * with the log file setting on, either holds it until StartLogFile allows the file or appends it
 * to "Log.txt". The file is opened once, by whichever write comes first, and flushed after each
 * line. CloseLog closes it and clears the flags, so the next start-up truncates and rewrites the
 * file. Every function takes the log's one mutex.
 */
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/core_state.h"
#include "platform/core/kit_state.h"
#include "platform/core/log_lines.h"
#include "platform/kit.h"

namespace kit {
namespace {
constexpr std::size_t kRecentLines = 1000;
KitLog& State() { return GetCoreState().log; }
}  // namespace

void Log(const char* format, ...) {
    KitLog& l = State();
    char line[1024];
    va_list args;
    va_start(args, format);
    // Lines longer than 1023 characters are cut there.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(l.mutex);
    // A user starting the program from a terminal sees why it did not come up.
    std::fprintf(stderr, "%s\n", line);
    l.recent.emplace_back(line);
    if (l.recent.size() > kRecentLines) l.recent.pop_front();
    if (!GetSettings().logFile) return;
    if (!l.fileAllowed) {
        // Past 1000 held lines, later ones reach only standard error and the recent lines, not the
        // file.
        if (l.beforeStart.size() < kRecentLines) l.beforeStart.emplace_back(line);
        return;
    }
    // openTried keeps a failed open from being retried on every line.
    if (l.file == nullptr && !l.openTried) {
        l.openTried = true;
        l.file = std::fopen("Log.txt", "w");
    }
    if (l.file != nullptr) {
        std::fprintf(l.file, "%s\n", line);
        std::fflush(l.file);
    }
}

std::vector<std::string> RecentLogLines() {
    KitLog& l = State();
    std::lock_guard<std::mutex> lock(l.mutex);
    return {l.recent.begin(), l.recent.end()};
}

void ClearRecentLogLines() {
    KitLog& l = State();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.recent.clear();
}

void StartLogFile() {
    KitLog& l = State();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.fileAllowed = true;
    // Opened here only when there are held lines to write; otherwise the first later line opens
    // it.
    if (GetSettings().logFile && !l.beforeStart.empty() && l.file == nullptr && !l.openTried) {
        l.openTried = true;
        l.file = std::fopen("Log.txt", "w");
    }
    if (l.file != nullptr) {
        for (const std::string& line : l.beforeStart) std::fprintf(l.file, "%s\n", line.c_str());
        std::fflush(l.file);
    }
    l.beforeStart.clear();
}

void CloseLog() {
    KitLog& l = State();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.file != nullptr) std::fclose(l.file);
    l.file = nullptr;
    // Cleared so that the next start-up opens "Log.txt" again with "w", starting it empty.
    l.openTried = false;
    l.fileAllowed = false;
    l.beforeStart.clear();
}

}  // namespace kit

int WriteLogLine(const char* text) {
    if (text == nullptr) return -1;
    kit::Log("%s", text);
    return 0;
}
