// The tempo map: start times and play positions of the tempo changes.
#include <cmath>
#include <limits>

#include "pattern/tempo_map.h"
#include "pattern_test_support.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Change {
    double bpm;
    double measure;
    double fieldLength;
    double position;
};

struct Mapped {
    double timeMs;
    double scroll;
};

struct TempoMapCase {
    std::string name;
    std::vector<Change> changes;
    double measureScale;
    std::vector<Mapped> expected;
};

class TempoMapTest : public PatternTest, public ::testing::WithParamInterface<TempoMapCase> {};

TEST_P(TempoMapTest, TimesAndPositions) {
    const TempoMapCase& c = GetParam();
    ResetChart();
    for (std::size_t i = 0; i < c.changes.size(); ++i) {
        tempoTable[i] = {
            c.changes[i].bpm, c.changes[i].measure, c.changes[i].fieldLength, c.changes[i].position, -5, -5};
    }
    chartInfo.bpm = tempoTable[0].bpm;
    chartInfo.measureScale = c.measureScale;
    BuildTempoMap();
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(tempoTable[i].timeMs, c.expected[i].timeMs) << "record " << i;
        EXPECT_DOUBLE_EQ(tempoTable[i].scroll, c.expected[i].scroll) << "record " << i;
    }
    // Records after the used run keep what they held.
    EXPECT_EQ(tempoTable[c.changes.size()].timeMs, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, TempoMapTest,
    ::testing::Values(
        TempoMapCase{"OnlyStartTempo", {{120, 1, 2, 1}}, 1.0, {{0, 0}}},
        TempoMapCase{"ChangeAtMeasureFive", {{120, 1, 2, 1}, {180, 5, 2, 1}}, 1.0, {{0, 0}, {8000, 5760}}},
        TempoMapCase{"MeasureScaleTwo", {{120, 1, 2, 1}, {180, 5, 2, 1}}, 2.0, {{0, 0}, {8000, 2880}}},
        TempoMapCase{"ThreeChanges",
                     {{120, 1, 2, 1}, {180, 5, 5, 3}, {90, 7, 2, 1}},
                     1.0,
                     {{0, 0}, {9000, 6480}, {11000, 8640}}},
        // Without the "bpm" key the first stretch is timed at the first line's own tempo.
        TempoMapCase{"FirstChangeLater", {{150, 3, 2, 1}}, 1.0, {{3200, 2880}}},
        TempoMapCase{"ChangeBeforeItsPredecessor",
                     {{120, 1, 2, 1}, {120, 5, 2, 1}, {60, 3, 2, 1}},
                     1.0,
                     {{0, 0}, {8000, 5760}, {4000, 2880}}},
        // Measure scales of 0 or below count as 1.0.
        TempoMapCase{"MeasureScaleZero", {{120, 1, 2, 1}, {180, 5, 2, 1}}, 0.0, {{0, 0}, {8000, 5760}}},
        TempoMapCase{"MeasureScaleNegative", {{120, 1, 2, 1}, {180, 5, 2, 1}}, -1.0, {{0, 0}, {8000, 5760}}},
        // A negative tempo runs the time backwards; the values stay finite.
        TempoMapCase{"NegativeTempo", {{-60, 1, 2, 1}, {120, 2, 2, 1}}, 1.0, {{0, 0}, {-4000, 1440}}},
        // A stretch at tempo 0 never ends: the changes after it can never be reached.
        TempoMapCase{"TempoZeroBlocksWhatFollows",
                     {{120, 1, 2, 1}, {0, 3, 2, 1}, {120, 5, 2, 1}, {60, 6, 2, 1}},
                     1.0,
                     {{0, 0}, {4000, 2880}, {kInf, kInf}, {kInf, kInf}}},
        // ... unless the next change lies at the same beat: no time passes.
        TempoMapCase{"TempoZeroReplacedAtTheSameBeat",
                     {{120, 1, 2, 1}, {0, 3, 2, 1}, {90, 3, 2, 1}, {90, 4, 2, 1}},
                     1.0,
                     {{0, 0}, {4000, 2880}, {4000, 2880}, {4000 + 4 * 60000.0 / 90, 4320}}},
        // Record 0 is in force from the start: at tempo 0 the chart stands at tick 0.
        TempoMapCase{"TempoZeroAtTheStart", {{0, 1, 2, 1}, {120, 2, 2, 1}}, 1.0, {{0, 0}, {kInf, kInf}}},
        TempoMapCase{"TempoZeroFirstChangeLater", {{0, 3, 2, 1}}, 1.0, {{0, 0}}},
        // A stale field of a record never set by a position field: the formula takes it as it is.
        TempoMapCase{"StaleZeroFields", {{120, 1, 2, 1}, {120, 2, 0, 0}}, 1.0, {{0, 0}, {4000, 2880}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PatternTest, SpeedFactorMultipliesEveryTempo) {
    ResetChart();
    tempoTable[0] = {120, 1, 2, 1, 0, 0};
    tempoTable[1] = {180, 5, 2, 1, 0, 0};
    tempoTable[2] = {90, 6, 2, 1, 0, 0};
    chartInfo.bpm = 120;
    chartInfo.measureScale = 1.0;
    speedFactor = 2.0;
    BuildTempoMap();
    EXPECT_DOUBLE_EQ(tempoTable[1].timeMs, 4000);
    EXPECT_DOUBLE_EQ(tempoTable[1].scroll, 5760);
    EXPECT_DOUBLE_EQ(tempoTable[2].timeMs, 4000 + 4 / 360.0 * 60000);
    EXPECT_DOUBLE_EQ(tempoTable[2].scroll, 5760 + 1440);
}

TEST_F(PatternTest, TempoMapArithmeticInTheWrittenOrder) {
    ResetChart();
    tempoTable[0] = {133.7, 1, 2, 1, 0, 0};
    tempoTable[1] = {71.3, 2, 7, 4, 0, 0};
    chartInfo.bpm = 133.7;
    chartInfo.measureScale = 1.5;
    BuildTempoMap();
    double beat = (4 / (7.0 - 1)) * (4.0 - 1) + (2.0 - 1) * 4;
    double rate = 133.7 * 1.0;
    double time = beat / rate * 60 * 1000 + 0;
    double scroll = (time - 0) * 0.36 / 1.5 * (rate / 60) + 0;
    EXPECT_EQ(tempoTable[1].timeMs, time);
    EXPECT_EQ(tempoTable[1].scroll, scroll);
}

TEST_F(PatternTest, TempoMapStopsAtTheFirstFreeRecord) {
    ResetChart();
    tempoTable[0] = {120, 1, 2, 1, 0, 0};
    tempoTable[1] = {-1.0, 5, 2, 1, 11, 12};
    tempoTable[2] = {180, 7, 2, 1, 13, 14};
    chartInfo.bpm = 120;
    BuildTempoMap();
    EXPECT_EQ(tempoTable[1].timeMs, 11);
    EXPECT_EQ(tempoTable[1].scroll, 12);
    EXPECT_EQ(tempoTable[2].timeMs, 13);
    EXPECT_EQ(tempoTable[2].scroll, 14);
}

TEST_F(PatternTest, TempoMapWithoutTempoWritesNothing) {
    ResetChart();
    tempoTable[0].timeMs = 21;
    tempoTable[0].scroll = 22;
    chartInfo.bpm = -1.0;
    BuildTempoMap();
    EXPECT_EQ(tempoTable[0].timeMs, 21);
    EXPECT_EQ(tempoTable[0].scroll, 22);
}

TEST_F(PatternTest, TempoMapCoversAllRecords) {
    ResetChart();
    for (int k = 0; k < kTempoCount; ++k) tempoTable[k] = {120, static_cast<double>(k + 1), 2, 1, -5, -5};
    chartInfo.bpm = 120;
    BuildTempoMap();
    for (int k = 0; k < kTempoCount; ++k) {
        ASSERT_DOUBLE_EQ(tempoTable[k].timeMs, 2000.0 * k) << k;
        ASSERT_DOUBLE_EQ(tempoTable[k].scroll, 1440.0 * k) << k;
    }
}

}  // namespace
