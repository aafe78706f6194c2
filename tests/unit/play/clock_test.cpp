// The play clock: start, positions and scan lines, tempo steps, the movie start and the rewind.
#include <cmath>

#include "tests/support/case_name.h"
#include "tests/unit/play/play_test_support.h"

namespace {

// Shared set-up for the clock tests: it writes tempo records and places the clock at a chosen
// tick, so each test can check the derived positions.
class ClockTest : public PlayTest {
protected:
    // Record k in force from `scroll` on, at `bpm`, starting `timeMs` into the chart.
    static void SetRecord(int k, double bpm, double timeMs, double scroll) {
        // Only bpm, timeMs and scroll are written; the other fields of the record keep whatever
        // LoadChart or ResetChart left in them.
        tempoTable[k].bpm = bpm;
        tempoTable[k].timeMs = timeMs;
        tempoTable[k].scroll = scroll;
    }

    // Places the clock at `tick` on a single record at 120 bpm (720 ticks a second).
    static void UpdateAt(int tick) {
        // With startTime equal to the clock, no time has passed since record 0 began, so the
        // position is exactly `tick`; the cases below then depend only on the tick.
        SetRecord(0, 120, 0, tick);
        startTime = 50000;
        fake::SetClock(50000);
        UpdateClock();
    }
};

TEST_F(ClockTest, StartSetsTheLeadInAndClearsTheCounters) {
    LoadChart({"bpm:150"});
    fake::SetClock(7000);
    scrollTick = 500;
    tempoIndex = 4;
    handclapVoice = 3;
    effectIndex = 9;
    comboState = {12, 40, 5, 6, 7};
    chartInfo.bpm = 99;
    rawTick = animPhase = clockMeasure = movieStarted = 5;
    for (EffectSlot& slot : effectSlots) slot.active = 1;
    upperLaneHolds[0].active = dragStates[0].active = 1;

    // StartClock called at 7000 places startTime at 10000, which gives a lead-in of 3000 ms. It
    // restores chartInfo.bpm from record 0, which is 150 rather than the 99 set above.
    StartClock();

    EXPECT_EQ(startTime, 10000.0);
    EXPECT_EQ(tempoIndex, 0);
    // -99999 stands as the value before any update has run; the first UpdateClock replaces it.
    EXPECT_EQ(scrollTick, -99999);
    EXPECT_EQ(handclapVoice, 0);
    EXPECT_EQ(effectIndex, 0);
    EXPECT_EQ(comboState.count, 0);
    EXPECT_EQ(comboState.timer, 0);
    // The combo count and timer are cleared, but anchorX keeps its 5 from the set-up above.
    EXPECT_EQ(comboState.anchorX, 5);
    EXPECT_EQ(chartInfo.bpm, 150);
    for (const EffectSlot& slot : effectSlots) EXPECT_EQ(slot.active, 0);
    // What the start leaves to the first update and to the rewind.
    EXPECT_EQ(rawTick, 5);
    EXPECT_EQ(animPhase, 5);
    EXPECT_EQ(clockMeasure, 5);
    EXPECT_EQ(movieStarted, 5);
    EXPECT_EQ(upperLaneHolds[0].active, 1);
    EXPECT_EQ(dragStates[0].active, 1);
}

TEST_F(ClockTest, ThreeSecondsBeforeTheMusic) {
    LoadChart({"bpm:120"});
    fake::SetClock(1000);
    StartClock();
    UpdateClock();
    // StartClock at 1000 puts startTime at 4000, so the update is 3000 ms early: -3 s at 720 ticks
    // a second gives -2160, which falls in measure -1.
    EXPECT_EQ(scrollTick, -2160);
    EXPECT_EQ(clockMeasure, -1);
    EXPECT_EQ(animPhase, 0);
    // -2160 is 720 ticks into the scan lines' 2880-tick cycle, so the upper line is at 252 + 720 =
    // 972 and the lower at 141 - 720 = -579.
    EXPECT_EQ(upperLineX, 972);
    EXPECT_EQ(lowerLineX, -579);
}

TEST_F(ClockTest, OffsetPlacesTickZeroAfterTheMusicStart) {
    LoadChart({"bpm:120", "offset:0.5"});
    fake::SetClock(1000);
    StartClock();
    // An offset of 0.5 s moves tick 0 from startTime (4000) to 4500, and one second later the
    // position reaches 720.
    fake::SetClock(4500);
    UpdateClock();
    EXPECT_EQ(scrollTick, 0);
    EXPECT_EQ(clockMeasure, 1);
    fake::SetClock(5500);
    UpdateClock();
    EXPECT_EQ(scrollTick, 720);
    EXPECT_EQ(rawTick, 720);
}

struct PositionCase {
    int tick;
    int measure;
    int phase;
    double upper;
    double lower;
};

class PositionTest : public ClockTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, MeasurePhaseAndScanLines) {
    const PositionCase& c = GetParam();
    UpdateAt(c.tick);
    EXPECT_EQ(scrollTick, c.tick);
    EXPECT_EQ(clockMeasure, c.measure);
    EXPECT_EQ(animPhase, c.phase);
    EXPECT_EQ(upperLineX, c.upper);
    EXPECT_EQ(lowerLineX, c.lower);
}

// The cases show that one measure is 1440 ticks and that both scan lines repeat every 2880 ticks.
// The upper line runs from 252 at tick 0 to 1919 at tick 1667, then jumps to -960. The lower line
// runs down from 141 to -960 at tick 1101, then jumps to 1919.
INSTANTIATE_TEST_SUITE_P(Cycle, PositionTest,
                         ::testing::Values(PositionCase{-1, 0, 15, 251, 142}, PositionCase{-1440, 0, 0, 1692, 1581},
                                           PositionCase{-1441, -1, 15, 1691, 1582}, PositionCase{0, 1, 0, 252, 141},
                                           PositionCase{22, 1, 0, 274, 119}, PositionCase{23, 1, 1, 275, 118},
                                           PositionCase{1101, 1, 0, 1353, -960}, PositionCase{1102, 1, 0, 1354, 1919},
                                           PositionCase{1439, 1, 15, 1691, 1582}, PositionCase{1440, 2, 0, 1692, 1581},
                                           PositionCase{1667, 2, 10, 1919, 1354}, PositionCase{1668, 2, 10, -960, 1353},
                                           PositionCase{2879, 2, 15, 251, 142}, PositionCase{2880, 3, 0, 252, 141},
                                           PositionCase{-1000000, -694, 3, -388, 781}),
                         [](const auto& info) { return "Tick" + case_name::Number(info.param.tick); });

TEST_F(ClockTest, TempoStepIsTakenAtTheEndOfTheFrameThatCrossesIt) {
    SetRecord(0, 120, 0, 0);
    // Record 1 starts 1000 ticks in at the 720 ticks a second of 120 bpm, which is about 1388.9 ms
    // after tick 0.
    SetRecord(1, 240, 1000 / 0.72, 1000);
    fake::SetClock(2000);
    StartClock();  // tick 0 at 5000

    fake::SetClock(4000);  // in the lead-in: never taken
    UpdateClock();
    EXPECT_EQ(tempoIndex, 0);
    EXPECT_EQ(chartInfo.bpm, 120);

    fake::SetClock(6388);  // 999.36 ticks
    UpdateClock();
    EXPECT_EQ(scrollTick, 999);
    EXPECT_EQ(tempoIndex, 0);

    fake::SetClock(6401);  // 1008.72 ticks at the old tempo; the new one shows already
    UpdateClock();
    // The position of this frame is still worked out from record 0. The step to record 1 comes
    // only after it, so the displayed tempo changes in the same frame.
    EXPECT_EQ(scrollTick, 1008);
    EXPECT_EQ(tempoIndex, 1);
    EXPECT_EQ(chartInfo.bpm, 240);

    fake::SetClock(6500);  // from here at 1440 ticks a second from record 1
    UpdateClock();
    // 1.5 s minus the 1.389 s at which record 1 begins, at 1440 ticks a second, plus record 1's
    // 1000 ticks.
    EXPECT_EQ(scrollTick, static_cast<int>((1.5 - 1000 / 720.0) * 4 * 360 + 1000));
}

TEST_F(ClockTest, TwoCloseChangesAreTakenOneFrameApart) {
    SetRecord(0, 120, 0, 0);
    SetRecord(1, 130, 1000 / 0.72, 1000);
    SetRecord(2, 140, 1010 / 0.72, 1005);
    startTime = 0;
    fake::SetClock(2000);
    // At 2000 ms both records 1 and 2 have been passed, yet a single update advances tempoIndex by
    // one only.
    UpdateClock();
    EXPECT_EQ(tempoIndex, 1);
    UpdateClock();
    EXPECT_EQ(tempoIndex, 2);
    EXPECT_EQ(chartInfo.bpm, 140);
}

TEST_F(ClockTest, TheLastOfAFullTableStaysInForce) {
    for (int k = 0; k < kTempoCount; ++k) SetRecord(k, 120 + k, 0, 0);
    // Every record starts at time 0, so each update would step past the next one. The index stops
    // at the last slot, 255, whose bpm is 120 + 255 = 375.
    tempoIndex = 254;
    UpdateClock();
    EXPECT_EQ(tempoIndex, 255);
    UpdateClock();
    UpdateClock();
    EXPECT_EQ(tempoIndex, 255);
    EXPECT_EQ(chartInfo.bpm, 375);
}

TEST_F(ClockTest, TempoZeroHoldsThePositionForTheRestOfThePlayback) {
    LoadChart({"bpm:120", "b:002:0:1", "b:003:120:1"});
    ASSERT_EQ(tempoTable[1].scroll, 1440);
    fake::SetClock(0);
    StartClock();
    // StartClock at 0 puts tick 0 at 3000, so 2 s at 720 ticks a second reaches record 1 at tick
    // 1440. From there tempo 0 never moves the position, and record 2 is never reached.
    fake::SetClock(5000);  // two seconds in: 1440 ticks
    UpdateClock();
    EXPECT_EQ(tempoIndex, 1);
    for (int ms : {6000, 60000, 600000}) {
        fake::SetClock(ms);
        UpdateClock();
        EXPECT_EQ(scrollTick, 1440);
        EXPECT_EQ(tempoIndex, 1);
        EXPECT_EQ(chartInfo.bpm, 0);
    }
}

TEST_F(ClockTest, MeasureScaleTwoHalvesThePositionButNotTheRawTick) {
    LoadChart({"bpm:60", "major:2"});
    fake::SetClock(0);
    StartClock();
    fake::SetClock(5000);  // two beats in
    UpdateClock();
    // At 60 bpm, 2 s are two beats, which is 720 raw ticks. A measure scale of 2 halves only the
    // scroll position.
    EXPECT_EQ(scrollTick, 360);
    EXPECT_EQ(rawTick, 720);
}

TEST_F(ClockTest, ChartWithoutTempoStandsAtTickZero) {
    LoadChart({"title:no tempo", "p:001:1:1000"});
    ASSERT_EQ(tempoTable[0].bpm, -1.0);
    tempoTable[0].timeMs = 123456;  // stale values of an earlier chart
    tempoTable[0].scroll = 98765;
    fake::SetClock(0);
    StartClock();
    // A bpm of -1 marks record 0 as free. The clock then stays at tick 0 and ignores the stale
    // timeMs and scroll written above.
    EXPECT_EQ(chartInfo.bpm, -1.0);
    for (int ms : {1000, 3000, 90000}) {
        fake::SetClock(ms);
        UpdateClock();
        EXPECT_EQ(scrollTick, 0);
        EXPECT_EQ(tempoIndex, 0);
    }
}

TEST_F(ClockTest, FreeFirstRecordIsNotSteppedPast) {
    // A "bpm" of -1 after the tempo lines frees record 0 while record 1 stays in use.
    LoadChart({"b:001:120:1", "b:002:150:1", "bpm:-1"});
    ASSERT_EQ(tempoTable[0].bpm, -1.0);
    ASSERT_EQ(tempoTable[1].bpm, 150);
    tempoTable[1].scroll = -5;  // never mapped: whatever an earlier chart left
    fake::SetClock(0);
    StartClock();
    fake::SetClock(10000);
    UpdateClock();
    EXPECT_EQ(tempoIndex, 0);
    EXPECT_EQ(scrollTick, 0);
}

TEST_F(ClockTest, MeasureScaleZeroCountsAsOne) {
    SetRecord(0, 120, 0, 0);
    chartInfo.measureScale = 0;
    startTime = 0;
    fake::SetClock(1000);
    UpdateClock();
    // 1000 ms at 120 bpm gives the same 720 ticks as a scale of 1.
    EXPECT_EQ(scrollTick, 720);
}

TEST_F(ClockTest, HugeValuesStayWithinRange) {
    SetRecord(0, 1e300, 0, 0);
    startTime = 0;
    fake::SetClock(1000);
    UpdateClock();
    // A bpm of 1e300 would overflow an int tick. The position is held at 500000000, and the phase
    // stays within 0..15.
    EXPECT_EQ(scrollTick, 500000000);
    EXPECT_GE(animPhase, 0);
    EXPECT_LE(animPhase, 15);

    chartInfo.offset = 1e300;
    UpdateClock();
    // An endless offset pushes tick 0 endlessly far ahead, so the position is held at the negative
    // limit.
    EXPECT_EQ(scrollTick, -500000000);

    SetRecord(0, 0, 0, 0);
    startTime = -INFINITY;  // a mid-song start from an endless offset
    UpdateClock();
    EXPECT_EQ(scrollTick, 0);
}

TEST_F(ClockTest, TempoIndexOutsideTheTableReadsTheFirstRecord) {
    SetRecord(0, 120, 0, 100);
    startTime = 0;
    fake::SetClock(0);
    for (int k : {-1, 256, 100000}) {
        tempoIndex = k;
        UpdateClock();
        // No time has passed since record 0 began, so each out-of-range index reads record 0's
        // scroll of 100.
        EXPECT_EQ(scrollTick, 100);
    }
}

class MovieClockTest : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        fake::SetFile("./patterns/movie.ogv", "theora");
        fake::MarkAsMovie("./patterns/movie.ogv");
        LoadChart({"bpm:120", "offset:0.5", "bgaoffset:2.5", "bga:movie.ogv"});
        ASSERT_EQ(chartInfo.bgaPresent, 1);
        // The movie calls are matched by this handle.
        handle = movieImage.handle;
        fake::SetClock(0);
        StartClock();  // music at 3000, tick 0 at 3500, movie due at 6000
        fake::ClearCalls();
    }
    int handle = -1;
    Texts MovieCalls() { return fake::CallTextsOf({"IsImageMoviePlaying", "SeekImageMovie", "StartImageMovie"}); }
};

TEST_F(MovieClockTest, StartsFromItsBeginningWhenDueAndAgainWhenItEnds) {
    const std::string h = std::to_string(handle);
    fake::SetClock(5999);
    UpdateClock();
    // One millisecond before the due time, the clock does not even ask whether the movie plays.
    EXPECT_TRUE(MovieCalls().empty());
    EXPECT_EQ(movieStarted, 0);

    fake::SetClock(6000);
    UpdateClock();
    EXPECT_EQ(MovieCalls(), Texts({"IsImageMoviePlaying(" + h + ")", "SeekImageMovie(" + h + ",0)",
                                   "StartImageMovie(" + h + ",1,0)"}));
    EXPECT_EQ(movieStarted, 1);

    fake::ClearCalls();
    fake::SetClock(6016);
    UpdateClock();
    // While the movie is playing, each update only asks about it and does not seek or start it
    // again.
    EXPECT_EQ(MovieCalls(), Texts({"IsImageMoviePlaying(" + h + ")"}));

    fake::ClearCalls();
    fake::SetMoviePlaying(handle, false);  // it ended
    UpdateClock();
    EXPECT_EQ(MovieCalls(), Texts({"IsImageMoviePlaying(" + h + ")", "SeekImageMovie(" + h + ",0)",
                                   "StartImageMovie(" + h + ",1,0)"}));
}

TEST_F(ClockTest, RewindMarksTheEndsAsReachedAndEndsEverySpan) {
    LoadChart({"bpm:120", "p:001:1:1203", "p:001:2:G00g", "p:001:3:xXs6"});
    for (Note& note : notes) {
        note.reached = note.spanHandled = note.paired = 1;
        note.visible = 0;
    }
    for (EffectSlot& slot : effectSlots) slot.active = 1;
    for (int lane = 0; lane < kLaneCount; ++lane) upperLaneHolds[lane].active = lowerLaneHolds[lane].active = 1;
    dragStates[0].active = dragStates[1].active = 1;

    RewindNotes();

    std::string reached;
    for (int i = 0; i < UsedNotes(); ++i) reached += notes[i].kind + (notes[i].reached ? "+" : "-");
    // Each note kind is followed by + if the rewind marks it reached and - if it does not. Of this
    // chart's notes, 3, g, x, X and s are marked reached.
    EXPECT_EQ(reached, "1-2-3+G-g+x+X+s+6-");
    for (const Note& note : notes) {
        EXPECT_EQ(note.spanHandled, 0);
        EXPECT_EQ(note.visible, 1);
        // The rewind does not change the paired flag.
        EXPECT_EQ(note.paired, 1);
    }
    EXPECT_EQ(notes[kNoteCount - 1].reached, 0);  // free slots are rewound too
    for (const EffectSlot& slot : effectSlots) EXPECT_EQ(slot.active, 0);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        EXPECT_EQ(upperLaneHolds[lane].active, 0);
        EXPECT_EQ(lowerLaneHolds[lane].active, 0);
    }
    EXPECT_EQ(dragStates[0].active, 0);
    EXPECT_EQ(dragStates[1].active, 0);
}

}  // namespace
