#include "app/window_size.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/config.h"
#include "common/geometry.h"
#include "platform/kit.h"

namespace {

constexpr double kFallbackResolution = 360.0;

// The window's size in pixels as start-up hands it to the kit.
int WindowWidthOf(double r) {
    const double saved = resolution;
    resolution = r;
    ComputeGeometry();
    const double w = windowWidth;
    resolution = saved;
    ComputeGeometry();
    return static_cast<int>(w);
}

std::string Shown(double r) {
    char text[32];
    sprintf_s(text, sizeof text, "%g", r);
    return text;
}

}  // namespace

std::string SettleWindowSize() {
    ComputeGeometry();
    if (static_cast<int>(resolution) < 1 || static_cast<int>(windowWidth) < 1) {
        resolution = kFallbackResolution;
        ComputeGeometry();
        const std::string note = "Setting resolution=" + resolutionText + " gives no window: using resolution=";
        resolutionText = Shown(resolution);
        const std::string fitted = SettleWindowSize();  // the default on a display smaller still
        return fitted.empty() ? note + resolutionText : fitted;
    }
    int displayW = 0;
    int displayH = 0;
    if (QueryDisplaySize(windowed, &displayW, &displayH) != 0) return "";
    const int w = static_cast<int>(windowWidth);
    const int h = static_cast<int>(resolution);
    if (w <= displayW && h <= displayH) return "";
    // The largest whole height whose window fits; the width follows from it as for any setting.
    double fitted = std::floor(std::min(double(displayH), double(displayW) * resolution / windowWidth));
    while (fitted > 1 && WindowWidthOf(fitted) > displayW) fitted -= 1;
    resolution = fitted;
    ComputeGeometry();
    return "Setting resolution=" + resolutionText + " gives a " + std::to_string(w) + "x" + std::to_string(h) +
           " window, larger than the display's " + std::to_string(displayW) + "x" + std::to_string(displayH) +
           ": using resolution=" + Shown(fitted);
}
