#include <chrono>

#include "platform/core/clock.h"
#include "platform/core/test_switches.h"
#include "platform/kit.h"

namespace kit {
namespace {
const auto kitStart = std::chrono::steady_clock::now();
long long presentedFrames = 0;
}  // namespace

void CountPresentedFrame() { ++presentedFrames; }
}  // namespace kit

int GetMillisecondClock(int) {
    long long ms;
    if (kit::GetTestSwitches().frameMs > 0) {
        ms = kit::presentedFrames * kit::GetTestSwitches().frameMs;
    } else {
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                   kit::kitStart)
                 .count();
    }
    return static_cast<int>(ms & 0x7FFFFFFF);
}
