/*
 * Keeps the kit's millisecond clock: the steady time since the process started, less all time
 * spent stopped, or, under a fixed frame time, the presented frames times that time. StopClock and
 * RestartClock bracket a pause under the clock's mutex, so GetMillisecondClock reads a frozen
 * value until the restart adds the pause to stoodStill. ClockMsToMonotonicNs maps a clock reading
 * back onto steady-clock nanoseconds, and WaitUntilSteadyMs sleeps, then yields, up to a
 * steady-clock time.
 */
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/core/clock.h"
#include "platform/core/core_state.h"
#include "platform/core/test_switches.h"
#include "platform/kit.h"

namespace kit {
namespace {
using Clock = KitClock::Clock;
// Taken at static initialisation: the clock's zero.
const auto kitStart = Clock::now();
KitClock& State() { return GetCoreState().clock; }
}  // namespace

void CountPresentedFrame() { State().presentedFrames.fetch_add(1, std::memory_order_relaxed); }

void StopClock() {
    KitClock& c = State();
    std::lock_guard<std::mutex> lock(c.mutex);
    // A second stop keeps the first stoppedAt, so the whole pause is counted once.
    if (c.stopped) return;
    c.stopped = true;
    c.stoppedAt = Clock::now();
}

std::int64_t ClockMsToMonotonicNs(double clockMs) {
    const auto now = Clock::now();
    KitClock& c = State();
    double nowMs;
    if (GetTestSwitches().frameMs > 0) {
        // For example 30 frames at 16 ms read 480, however much wall time has passed.
        nowMs = double(c.presentedFrames * GetTestSwitches().frameMs);
    } else {
        std::lock_guard<std::mutex> lock(c.mutex);
        const auto at = c.stopped ? c.stoppedAt : now;
        nowMs = std::chrono::duration<double, std::milli>(at - kitStart - c.stoodStill).count();
    }
    // Both on the clock's 31-bit circle: the distance is the shorter way round.
    constexpr double kTurn = 2147483648.0;
    // Example: nowMs 2147483640 just before the wrap and clockMs 10 give -2147483630, below
    // -kTurn/2, so kTurn is added and delta is 18 ms ahead.
    double delta = std::fmod(clockMs - std::fmod(nowMs, kTurn), kTurn);
    if (delta >= kTurn / 2) delta -= kTurn;
    if (delta < -kTurn / 2) delta += kTurn;
    const auto nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // Milliseconds become nanoseconds (times 1e6) and are added to the steady clock's present
    // reading.
    return nowNs + static_cast<std::int64_t>(std::llround(delta * 1e6));
}

double SteadyMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

void WaitUntilSteadyMs(double dueMs) {
    // The part yielded instead of slept: a sleeper's usual wake-up delay, at a small cost.
    constexpr double kYieldedMs = 0.25;
    // For example dueMs 100.0 sleeps until 99.75 and yields the rest.
    const double sleepTo = dueMs - kYieldedMs;
    if (SteadyMs() < sleepTo) {
        // The steady clock is CLOCK_MONOTONIC: an absolute time there, so an interrupted or
        // late sleep does not move the end.
        timespec at{};
        at.tv_sec = static_cast<time_t>(sleepTo / 1000);
        at.tv_nsec = static_cast<long>((sleepTo - static_cast<double>(at.tv_sec) * 1000) * 1e6);
        // Rounding the double can reach a full second of nanoseconds, which the call would refuse.
        if (at.tv_nsec >= 1000000000L) at.tv_nsec = 999999999L;
        // A signal ends the sleep early; the absolute end time lets the same call simply be
        // repeated.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
    }
    while (SteadyMs() < dueMs) sched_yield();
}

void RestartClock() {
    KitClock& c = State();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.stopped) return;
    c.stopped = false;
    // Pauses accumulate, so every later reading leaves all of them out.
    c.stoodStill += Clock::now() - c.stoppedAt;
}
}  // namespace kit

int GetMillisecondClock(int) {
    kit::KitClock& c = kit::State();
    long long ms;
    if (kit::GetTestSwitches().frameMs > 0) {
        ms = c.presentedFrames.load(std::memory_order_relaxed) * kit::GetTestSwitches().frameMs;
    } else {
        std::lock_guard<std::mutex> lock(c.mutex);
        const auto now = c.stopped ? c.stoppedAt : kit::Clock::now();
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - kit::kitStart - c.stoodStill).count();
    }
    // Keeps the low 31 bits, so the result is never negative and wraps to 0 after 2147483647 ms.
    return static_cast<int>(ms & 0x7FFFFFFF);
}
