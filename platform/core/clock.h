#pragma once

namespace kit {
// With a fixed frame time the clock moves only when a frame is presented.
void CountPresentedFrame();
// The clock stands still from StopClock until RestartClock: time spent waiting for the window
// must not move the play position ahead of the paused music.
void StopClock();
void RestartClock();
}  // namespace kit
