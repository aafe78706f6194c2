#include "pattern/tempo_map.h"

#include <cmath>
#include <limits>

#include "common/config.h"
#include "pattern/chart.h"

void BuildTempoMap() {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double measureScale = UsableMeasureScale(chartInfo.measureScale);

    double prevBeat = 0;
    double prevTime = 0;
    double prevScroll = 0;
    double prevTempo = chartInfo.bpm;
    // Once a change can never be reached, neither can any later one: the clock steps in order.
    bool unreachable = false;

    for (int k = 0; k < kTempoCount; ++k) {
        TempoChange& change = tempoTable[k];
        if (change.bpm == kFreeTempo) break;

        double beat = (4 / (change.fieldLength - 1)) * (change.position - 1) + (change.measure - 1) * 4;
        double deltaBeat = beat - prevBeat;
        double rate = prevTempo * speedFactor;

        double timeMs;
        double scroll;
        if (rate == 0 && deltaBeat == 0) {
            // No distance to cover: no time passes, whatever the tempo.
            timeMs = prevTime;
            scroll = prevScroll;
        } else if (rate == 0 || unreachable) {
            timeMs = kNever;
            scroll = kNever;
        } else {
            timeMs = deltaBeat / rate * 60 * 1000 + prevTime;
            scroll = (timeMs - prevTime) * 0.36 / measureScale * (rate / 60) + prevScroll;
        }
        if (!std::isfinite(timeMs) || !std::isfinite(scroll)) {
            if (k == 0) {
                // Record 0 is in force from the start: the chart stands at tick 0 until it moves.
                timeMs = 0;
                scroll = 0;
            } else {
                unreachable = true;
                timeMs = kNever;
                scroll = kNever;
            }
        }
        change.timeMs = timeMs;
        change.scroll = scroll;

        prevBeat += deltaBeat;
        prevTime = timeMs;
        prevScroll = scroll;
        prevTempo = change.bpm;
    }
}
