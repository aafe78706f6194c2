// The maximum combo, the drag pairing and the score table.
#include <climits>

#include "pattern/chart_lines.h"
#include "pattern/chart_totals.h"
#include "pattern/pattern_load.h"
#include "pattern_test_support.h"

namespace {

struct TotalsCase {
    std::string name;
    std::vector<std::string> noteLines;  // values of "p" lines, in file order
    double measureScale;
    int maxCombo;
};

class TotalsTest : public PatternTest, public ::testing::WithParamInterface<TotalsCase> {};

// ResetChart empties the pools before the lines are added, so each case starts from an empty chart
// and the pool order matches the order of noteLines.
TEST_P(TotalsTest, MaximumCombo) {
    ResetChart();
    for (const std::string& line : GetParam().noteLines) AddNoteLine(line);
    chartInfo.measureScale = GetParam().measureScale;
    // ComputeChartTotals reads the whole pool and chartInfo.measureScale, so both must be set
    // before this call.
    ComputeChartTotals();
    EXPECT_EQ(chartInfo.maxCombo, GetParam().maxCombo);
    EXPECT_EQ(chartInfo.maxScore, ScoreForCombo(GetParam().maxCombo));
}

// A hold counts the end's step index minus the start's, plus one. "200000003" runs from step 1 to
// step 17, giving 17; at scale 2.0 the end is step 33. "2003" at 0.75 ends on step 13. With
// "22000300" the starts sit on steps 1 and 3 and the end on step 12, giving 12 + 10. For the grid
// cases, "00G00" puts G on step 9, "0000g0000" puts g on step 9 too, and "00000g000" puts it on
// step 11.
INSTANTIATE_TEST_SUITE_P(
    Charts, TotalsTest,
    ::testing::Values(TotalsCase{"Empty", {}, 1.0, 0}, TotalsCase{"OneNote", {"001:1:10"}, 1.0, 1},
                      TotalsCase{"EverySingleKind", {"001:1:14567abcdefzABCDEFZ"}, 1.0, 19},
                      TotalsCase{"EndsAndUnknownKindsCountNothing", {"001:1:3xsg89 ?"}, 1.0, 0},
                      TotalsCase{"HoldAcrossTheLine", {"001:1:200000003"}, 1.0, 17},
                      TotalsCase{"HoldAtMeasureScaleTwo", {"001:1:200000003"}, 2.0, 33},
                      TotalsCase{"HoldBrokenAndResumed", {"001:1:20000000x", "002:1:X00030000"}, 1.0, 25},
                      TotalsCase{"HoldBreakBeforeTheLastCharacter", {"001:1:2000x0000"}, 1.0, 9},
                      TotalsCase{"HoldWithoutEnd", {"001:1:200000000"}, 1.0, 0},
                      // Lane and measure are not compared: the next end in pool order closes the hold.
                      TotalsCase{"HoldEndInAnotherLaneAndMeasure", {"001:1:200000000", "003:4:000000003"}, 1.0, 17},
                      TotalsCase{"LongRepeatBrokenAndResumed", {"001:1:R0000000s", "002:1:S00060000"}, 1.0, 26},
                      TotalsCase{"LongRepeatToRepeatEnd", {"001:1:R00000006"}, 1.0, 17},
                      TotalsCase{"LongRepeatBreakAtLineEndIsNotSubtracted", {"001:1:R0000000s"}, 1.0, 17},
                      TotalsCase{"LongRepeatWithoutEnd", {"001:1:R00000000"}, 1.0, 0},
                      TotalsCase{"DragToTheFifthCharacter", {"001:1:G000g0000"}, 1.0, 5},
                      TotalsCase{"ShortDragGivesTheMinimum", {"001:1:G0g000000"}, 1.0, 2},
                      // Same point of the measure on different grids fails the position test.
                      TotalsCase{"DragEndOnAnotherGridFails", {"001:1:00G00", "001:2:0000g0000"}, 1.0, 0},
                      TotalsCase{"DragEndOnAnotherGridPasses", {"001:1:00G00", "001:2:00000g000"}, 1.0, 2},
                      TotalsCase{"DragEndInAnotherMeasureNeverPairs", {"001:1:G00000000", "002:1:0000g0000"}, 1.0, 0},
                      TotalsCase{"DragEndBeforeTheStart", {"001:1:00g00G000"}, 1.0, 0},
                      // A span never counts backwards: an end before its start in time, or on an
                      // earlier step of a later line, ends the span where it starts.
                      TotalsCase{"HoldEndEarlierInTime", {"001:1:0200", "001:1:3000"}, 1.0, 1},
                      TotalsCase{"HoldEndOnAnEarlierStepOfALaterLine", {"001:1:00002", "002:1:30000"}, 1.0, 1},
                      TotalsCase{"LongRepeatEndEarlierInTime", {"002:1:R000", "001:1:00s0"}, 1.0, 1},
                      TotalsCase{"LongRepeatRepeatEndEarlierInTime", {"002:1:R000", "001:2:0060"}, 1.0, 1},
                      TotalsCase{
                          "DragEndEarlierInTimePairsAtTheMinimum", {"001:1:0000000G00000000", "001:2:0g00"}, 1.0, 2},
                      TotalsCase{"TwoHoldStartsShareOneEnd", {"001:1:22000300"}, 1.0, 12 + 10},
                      TotalsCase{"TwoDragsPairInPoolOrder", {"001:1:G000G0000", "001:2:00g0000g0"}, 1.0, 2 + 3},
                      // Negative measure scales count as 1.0.
                      TotalsCase{"MeasureScaleZero", {"001:1:200000003"}, 0.0, 17},
                      TotalsCase{"MeasureScaleNegative", {"001:1:200000003"}, -2.0, 17},
                      TotalsCase{"FractionalMeasureScale", {"001:1:2003"}, 0.75, 13}),
    [](const auto& info) { return info.param.name; });

TEST_F(PatternTest, DragPairingMarksTheTakenEnds) {
    ResetChart();
    AddNoteLine("001:1:G000G0000");
    AddNoteLine("001:2:00g0000g0");
    AddNoteLine("001:3:g00000000");  // before both starts: passes no test
    // Set before the call to show that ComputeChartTotals clears an earlier pairing mark before it
    // pairs.
    notes[4].paired = 1;             // cleared first
    ComputeChartTotals();
    // Pool order is line order, so slots 2 and 3 hold the two ends of the second line. Both get
    // paired, while slot 4, from the third line, stays unpaired.
    EXPECT_EQ(notes[2].kind, "g");
    EXPECT_EQ(notes[2].paired, 1);
    EXPECT_EQ(notes[3].paired, 1);
    EXPECT_EQ(notes[4].paired, 0);
}

TEST_F(PatternTest, StepIndexOnTheLineGrid) {
    // StepIndex gives trunc(16 × scale × (position − 1) / (division − 1)) + 1, so a line's first
    // and last places are steps 1 and 17 at scale 1.0. With 4 places, position 2 gives 5.33 + 1,
    // truncated to 6.
    Note note;
    note.division = 9;
    std::vector<long long> steps;
    for (int k = 1; k <= 9; ++k) {
        note.position = k;
        steps.push_back(StepIndex(note, 1.0));
    }
    EXPECT_EQ(steps, (std::vector<long long>{1, 3, 5, 7, 9, 11, 13, 15, 17}));
    note.division = 4;
    steps.clear();
    for (int k = 1; k <= 4; ++k) {
        note.position = k;
        steps.push_back(StepIndex(note, 1.0));
    }
    EXPECT_EQ(steps, (std::vector<long long>{1, 6, 11, 17}));
    // 16 x 1.0 / 3 x 2 + 1 = 11.67: truncated.
    note.position = 3;
    EXPECT_EQ(StepIndex(note, 1.0), 11);
    // Huge measure scales stay within range instead of overflowing.
    note.position = 9;
    note.division = 9;
    // Here the exact figure would pass the range of long long; the result is 10^15 instead.
    EXPECT_EQ(StepIndex(note, 1e300), 1000000000000000LL);
}

TEST_F(PatternTest, HugeMeasureScaleSaturatesTheTotals) {
    ResetChart();
    // A hundred holds, each longer than INT_MAX steps at this scale, must leave both totals at
    // INT_MAX rather than wrap.
    for (int i = 0; i < 100; ++i) AddNoteLine("001:1:200000003");
    chartInfo.measureScale = 1e12;
    ComputeChartTotals();
    EXPECT_EQ(chartInfo.maxCombo, INT_MAX);
    EXPECT_EQ(chartInfo.maxScore, INT_MAX);
}

// Measure scales far outside any chart, read from the file: the totals stay defined and
// saturate; a line's first character is step 1 even where the grid overflows.
TEST_F(PatternTest, ExtremeMeasureScalesFromTheFile) {
    // Each case is a one-line note file under the "~" marker. The "major" value reaches the totals
    // as text read by the loader, not as a value set directly.
    struct {
        const char* scale;
        const char* line;
        int maxCombo;
    } cases[] = {{"1e308", "p:001:1:20003", INT_MAX},
                 {"1e308", "p:001:1:10000", 1},
                 {"1e20", "p:001:1:20003", INT_MAX},
                 {"1e-300", "p:001:1:20003", 1},
                 {"1e-300", "p:001:1:R0006", 1}};
    for (const auto& c : cases) {
        // At 1e-300 every place collapses onto step 1, so a hold or long repeat counts 1. At 1e20
        // and above the span saturates at INT_MAX, while a single note still counts 1.
        SetPattern("x.ksq", std::string("~bpm:120\r\n~major:") + c.scale + "\r\n~" + c.line + "\r\n");
        LoadPattern("x.ksq");
        EXPECT_EQ(chartInfo.maxCombo, c.maxCombo) << c.scale << " " << c.line;
        EXPECT_EQ(chartInfo.maxScore, ScoreForCombo(c.maxCombo)) << c.scale << " " << c.line;
    }
}

// The score per note is 334 up to combo 50, then 349, 364, 382 and 385 over each following band,
// and 388 from 400 on. For example, 51 gives 16700 + 349 = 17049, and 1000 gives 147250 + 388 ×
// 600 = 380050. The first rate also applies below zero (−3 gives −1002), and INT_MAX saturates.
TEST(ScoreTest, TableJoinsAtEveryBound) {
    struct {
        int combo;
        int score;
    } cases[] = {{0, 0},
                 {1, 334},
                 {49, 16700 - 334},
                 {50, 16700},
                 {51, 17049},
                 {99, 34150 - 349},
                 {100, 34150},
                 {199, 70550 - 364},
                 {200, 70550},
                 {299, 108750 - 382},
                 {300, 108750},
                 {399, 147250 - 385},
                 {400, 147250},
                 {401, 147638},
                 {1000, 380050},
                 {-3, -1002},
                 {INT_MAX, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(ScoreForCombo(c.combo), c.score) << "combo " << c.combo;
}

}  // namespace
