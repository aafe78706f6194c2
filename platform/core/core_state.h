// The core's state in one place: the settings, the window and its buffers, the platform's life,
// the window watch, the instance lock, the clock and the log. ResetCoreState (subsystems.h) is
// what a shut-down leaves of it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/kit_state.h"

namespace kit {

struct KitClock {
    using Clock = std::chrono::steady_clock;
    std::atomic<long long> presentedFrames{0};  // written by the frame loop, read by movie threads
    std::mutex mutex;                           // movie threads read the clock too
    Clock::duration stoodStill{};               // time spent stopped, left out of the clock
    bool stopped = false;
    Clock::time_point stoppedAt;
};

struct KitLog {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool openTried = false;
    bool fileAllowed = false;
    std::vector<std::string> beforeStart;  // lines for the file logged before it could be opened
    std::deque<std::string> recent;
};

struct CoreState {
    // Kept across a shut-down: the program gives them before start-up, once.
    Settings settings;
    Video video;  // emptied as the window goes
    // From InitializePlatform to ShutdownPlatform.
    bool up = false;
    bool quit = false;
    bool active = true;
    int pumps = 0;
    int instanceLockFd = -1;
    // Set by Xlib's error handler, read by the frame loop.
    std::atomic<bool> windowGone{false};
    std::atomic<unsigned long> watchedWindow{0};  // the X window; 0 while none is watched
    // Kept across a shut-down: the clock never goes back while the process lives.
    KitClock clock;
    // Kept across a shut-down: CloseLog ends the file after the shut-down's own last line, and
    // the recent lines are the process's.
    KitLog log;
};

// Never destroyed: movie and audio threads may read the clock and log during static destruction.
CoreState& GetCoreState();

}  // namespace kit
