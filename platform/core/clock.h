#pragma once

namespace kit {
// With a fixed frame time the clock moves only when a frame is presented.
void CountPresentedFrame();
}  // namespace kit
