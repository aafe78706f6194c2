// Runs work in a child process whose data segment may grow by only so many bytes past the
// parent's: an input that makes a decoder allocate more fails the child instead of passing.
// Not under the sanitizers, whose shadow memory counts against the limit.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

namespace memory_cap {

#if defined(__has_feature)
#define MEMORY_CAP_HAS_FEATURE(x) __has_feature(x)
#else
#define MEMORY_CAP_HAS_FEATURE(x) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || MEMORY_CAP_HAS_FEATURE(address_sanitizer) || defined(__SANITIZE_THREAD__) || \
    MEMORY_CAP_HAS_FEATURE(thread_sanitizer)
constexpr bool kAvailable = false;
#else
constexpr bool kAvailable = true;
#endif

// ThreadSanitizer's allocator ends the process when memory is refused; the system's lets the
// program see the refusal.
#if defined(__SANITIZE_THREAD__) || MEMORY_CAP_HAS_FEATURE(thread_sanitizer)
constexpr bool kRefusalsReachTheProgram = false;
#else
constexpr bool kRefusalsReachTheProgram = true;
#endif

inline long long DataSegmentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmData:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    }
    return -1;
}

enum class Outcome { Passed, WorkFailed, OutOfMemory };

// Passed when work returned true within `extraBytes` more memory.
inline Outcome RunWithin(long long extraBytes, const std::function<bool()>& work) {
    const long long base = DataSegmentBytes();
    pid_t child = fork();
    if (child == 0) {
        rlimit limit{rlim_t(base + extraBytes), rlim_t(base + extraBytes)};
        setrlimit(RLIMIT_DATA, &limit);
        try {
            _exit(work() ? 0 : 1);
        } catch (...) {
            _exit(2);  // std::bad_alloc
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Outcome::Passed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return Outcome::WorkFailed;
    return Outcome::OutOfMemory;
}

}  // namespace memory_cap
