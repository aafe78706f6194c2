#pragma once

#include <cstdint>

namespace kit {
// With a fixed frame time the clock moves only when a frame is presented.
void CountPresentedFrame();
// The clock stands still from StopClock until RestartClock: time spent waiting for the window
// must not move the play position ahead of the paused music.
void StopClock();
void RestartClock();
// The steady-clock nanoseconds (MonotonicNs' scale) at which GetMillisecondClock reads `clockMs`,
// the 31-bit wrap taken as the nearest. With a fixed frame time the clock does not run with the
// wall, so its distance from now is counted in wall time from now.
std::int64_t ClockMsToMonotonicNs(double clockMs);
// The steady clock's reading in milliseconds, and a wait until it reads `dueMs`: asleep until
// just before, then yielding the rest, so that the wait ends close to the due time even where
// the timer wakes a sleeper late.
double SteadyMs();
void WaitUntilSteadyMs(double dueMs);
}  // namespace kit
