#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/core/clock.h"
#include "platform/core/test_switches.h"
#include "platform/kit.h"

namespace kit {
namespace {
using Clock = std::chrono::steady_clock;
const auto kitStart = Clock::now();
std::atomic<long long> presentedFrames{0};  // written by the frame loop, read by movie threads
std::mutex stopMutex;                       // movie threads read the clock too
Clock::duration stoodStill{};               // time spent stopped, left out of the clock
bool stopped = false;
Clock::time_point stoppedAt;
}  // namespace

void CountPresentedFrame() { presentedFrames.fetch_add(1, std::memory_order_relaxed); }

void StopClock() {
    std::lock_guard<std::mutex> lock(stopMutex);
    if (stopped) return;
    stopped = true;
    stoppedAt = Clock::now();
}

std::int64_t ClockMsToMonotonicNs(double clockMs) {
    const auto now = Clock::now();
    double nowMs;
    if (GetTestSwitches().frameMs > 0) {
        nowMs = double(presentedFrames * GetTestSwitches().frameMs);
    } else {
        std::lock_guard<std::mutex> lock(stopMutex);
        const auto at = stopped ? stoppedAt : now;
        nowMs = std::chrono::duration<double, std::milli>(at - kitStart - stoodStill).count();
    }
    // Both on the clock's 31-bit circle: the distance is the shorter way round.
    constexpr double kTurn = 2147483648.0;
    double delta = std::fmod(clockMs - std::fmod(nowMs, kTurn), kTurn);
    if (delta >= kTurn / 2) delta -= kTurn;
    if (delta < -kTurn / 2) delta += kTurn;
    const auto nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    return nowNs + static_cast<std::int64_t>(std::llround(delta * 1e6));
}

void RestartClock() {
    std::lock_guard<std::mutex> lock(stopMutex);
    if (!stopped) return;
    stopped = false;
    stoodStill += Clock::now() - stoppedAt;
}
}  // namespace kit

int GetMillisecondClock(int) {
    long long ms;
    if (kit::GetTestSwitches().frameMs > 0) {
        ms = kit::presentedFrames.load(std::memory_order_relaxed) * kit::GetTestSwitches().frameMs;
    } else {
        std::lock_guard<std::mutex> lock(kit::stopMutex);
        const auto now = kit::stopped ? kit::stoppedAt : kit::Clock::now();
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - kit::kitStart - kit::stoodStill).count();
    }
    return static_cast<int>(ms & 0x7FFFFFFF);
}
