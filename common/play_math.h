// Number conversions that must stay defined for any input: a play position or a canvas
// coordinate computed from a damaged chart may be huge or not a number.
#pragma once

#include <climits>
#include <cmath>

// Truncation toward zero, saturating at the int range; not a number gives 0.
inline int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// Play positions are kept within this many ticks of 0, far beyond any chart (999 measures are
// under 1.5 million ticks), so that differences of positions and ticks stay within an int.
constexpr int kTickLimit = 500000000;

// A play position in ticks: truncated toward zero and kept within kTickLimit.
inline int TruncToTick(double v) {
    if (std::isnan(v)) return 0;
    if (v >= kTickLimit) return kTickLimit;
    if (v <= -kTickLimit) return -kTickLimit;
    return static_cast<int>(v);
}

// a mod n with the result in 0 .. n - 1, also for negative a (n > 0).
inline int FloorMod(int a, int n) {
    int r = a % n;
    return r < 0 ? r + n : r;
}

// The largest integer not above a / n (n > 0).
inline int FloorDiv(int a, int n) {
    int q = a / n;
    return (a % n != 0 && a < 0) ? q - 1 : q;
}
