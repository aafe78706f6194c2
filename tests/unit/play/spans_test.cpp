// Flash effects and the running holds, long repeats and drags of the drawing.
#include "play/spans.h"
#include "tests/unit/play/play_test_support.h"

namespace {

class SpansTest : public PlayTest {
protected:
    // Collects the recorded draw calls of both image functions since the last ClearCalls, so each
    // test checks the exact order and placement of every draw.
    static Texts Draws() { return fake::CallTextsOf({"DrawImageStretched", "DrawImageQuad"}); }
    // Builds the expected text of one stretched draw of a sheet frame with its top-left at (x, y),
    // spanning exactly one cell.
    static std::string Cell(const SpriteSheet& sheet, int frame, int x, int y) {
        return Stretched(x, y, x + sheet.cellWidth, y + sheet.cellHeight, sheet.frames[frame]);
    }
};

TEST_F(SpansTest, EffectShowsTheFrameOfThePreviousPassAndEndsAfter256Ms) {
    effectSlots[3] = EffectSlot{1, 0, 1, 100, 200, 10000};
    struct Step {
        int clock;
        int drawnFrame;
        int frameAfter;
        int active;
    };
    // The slot starts at clock 10000, and each pass draws the frame stored by the previous pass
    // before storing elapsed/16. At 10040 it draws frame 0 and stores 2 (40/16). At 10255 it draws
    // 2 and stores 15. At 10256 it draws 15 and stores 16, and the slot goes inactive.
    for (const Step& s : {Step{10005, 0, 0, 1}, Step{10040, 0, 2, 1}, Step{10255, 2, 15, 1}, Step{10256, 15, 16, 0}}) {
        fake::SetClock(s.clock);
        fake::ClearCalls();
        DrawEffectSlots();
        EXPECT_EQ(Draws(), Texts({Cell(flashRepeatSheet, s.drawnFrame, 100, 200)})) << s.clock;
        EXPECT_EQ(effectSlots[3].frame, s.frameAfter);
        EXPECT_EQ(effectSlots[3].active, s.active);
    }
    // Once the slot is inactive, a further pass draws nothing.
    fake::ClearCalls();
    DrawEffectSlots();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(SpansTest, EffectSheetsByTypeAndNoneWithoutTheBombOption) {
    fake::SetClock(500);
    effectSlots[0] = EffectSlot{0, 0, 1, 1, 2, 500};
    effectSlots[1] = EffectSlot{2, 0, 1, 3, 4, 500};
    effectSlots[2] = EffectSlot{9, 0, 1, 5, 6, 500};
    DrawEffectSlots();
    // Types 0 and 9 share the plain flash sheet. Type 2 uses the repeat-start sheet.
    EXPECT_EQ(Draws(),
              Texts({Cell(flashSheet, 0, 1, 2), Cell(flashRepeatStartSheet, 0, 3, 4), Cell(flashSheet, 0, 5, 6)}));

    optBomb = 0;
    fake::ClearCalls();
    // 300 ms after the start at 500 is past 256 ms, so the slot still ages and ends even though
    // nothing is drawn.
    fake::SetClock(800);
    DrawEffectSlots();
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(effectSlots[0].active, 0);  // it runs out unseen
}

TEST_F(SpansTest, EffectEndsWhenTheClockRunsBackwards) {
    // The start time lies after the clock, and the negative elapsed time ends the effect at once.
    effectSlots[0] = EffectSlot{0, 0, 1, 0, 0, 2000000};
    fake::SetClock(100);
    DrawEffectSlots();
    EXPECT_EQ(effectSlots[0].active, 0);
}

class HoldSpanTest : public SpansTest {
protected:
    void SetUp() override {
        SpansTest::SetUp();
        // Lane 2, measure 1: a hold from position 1 (tick 0) to 9 (tick 1440) of 9.
        LoadChart({"bpm:120", "p:001:2:200000003"});
        upperLaneHolds[1] = LaneHoldState{0, 1, 0, 0, 0, 0, 15, 1, 0, 1000};
        // The upper scan line sits at x 300. With scrollTick 0 the hold has made no progress yet.
        upperLineX = 300;
        scrollTick = 0;
    }
};

TEST_F(HoldSpanTest, FlashesAtTheScanLineAndTheStart) {
    // 40 ms after the start time 1000 gives frame 40/16 = 2, which the next pass draws.
    fake::SetClock(1040);
    AdvanceHoldSpans();
    // The long flash (64) centred on the line's centre 310 and on the row's centre 281; the
    // start flash (80) centred on the start's cell centre (302, 281).
    EXPECT_EQ(Draws(), Texts({Cell(flashLongSheet, 0, 278, 249), Cell(flashLongStartSheet, 0, 262, 241)}));
    EXPECT_EQ(upperLaneHolds[1].frame, 2);
    fake::ClearCalls();
    // 272 ms is 17 cells, which wraps to frame 1. The draw still uses frame 2 from the previous
    // pass.
    fake::SetClock(1000 + 16 * 17);
    AdvanceHoldSpans();
    EXPECT_EQ(Draws(), Texts({Cell(flashLongSheet, 2, 278, 249), Cell(flashLongStartSheet, 2, 262, 241)}));
    EXPECT_EQ(upperLaneHolds[1].frame, 1);  // the cells repeat every 256 ms
}

TEST_F(HoldSpanTest, ResumeHasNoStartFlashAndNoBombNoFlash) {
    // Changing the start note's kind makes the hold count as resumed, so only the long flash at
    // the line is drawn.
    notes[0].kind = "X";
    AdvanceHoldSpans();
    EXPECT_EQ(Draws(), Texts({Cell(flashLongSheet, 0, 278, 249)}));
    optBomb = 0;
    fake::ClearCalls();
    AdvanceHoldSpans();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(HoldSpanTest, ProgressTurnsIntoStepsOfAQuarterBeat) {
    fake::SetClock(7000);
    scrollTick = 200;
    // Progress 200 holds two steps of 90 ticks, so the count and counter become 2 and 200 - 180 =
    // 20 stays in the accumulator.
    AdvanceHoldSpans();
    const LaneHoldState& s = upperLaneHolds[1];
    EXPECT_EQ(comboState.count, 2);
    EXPECT_EQ(s.counter, 2);
    EXPECT_EQ(s.accumulator, 20);
    EXPECT_EQ(s.progress, 200);
    EXPECT_EQ(comboState.timer, 60);
    EXPECT_EQ(comboState.lastTime, 7000);
    // Each step places the combo over the hold's start.
    EXPECT_EQ(comboState.anchorX, 302);
    EXPECT_EQ(comboState.anchorY, 231 - 50);

    scrollTick = 290;  // accumulator 110
    AdvanceHoldSpans();
    EXPECT_EQ(comboState.count, 3);
    EXPECT_EQ(s.accumulator, 20);
}

TEST_F(HoldSpanTest, StepsStopAtTheLimitAndProgressAtTheEnd) {
    // With the limit at 2, steps stop after the third one (count 3).
    upperLaneHolds[1].limit = 2;
    // Progress is clamped to the hold's end at 1440. The accumulator keeps what the three steps of
    // 90 did not take off.
    scrollTick = 5000;
    AdvanceHoldSpans();
    EXPECT_EQ(comboState.count, 3);
    EXPECT_EQ(upperLaneHolds[1].progress, 1440);
    EXPECT_EQ(upperLaneHolds[1].accumulator, 1440 - 3 * 90);
}

TEST_F(HoldSpanTest, StepAtAnOddMeasureScale) {
    chartInfo.measureScale = 0.7;  // step 128.57..., 128 taken off per step
    scrollTick = 130;
    // 130 ticks give one step of 128, leaving 2.
    AdvanceHoldSpans();
    EXPECT_EQ(comboState.count, 1);
    EXPECT_EQ(upperLaneHolds[1].accumulator, 2);
}

TEST_F(HoldSpanTest, StoppedSpanKeepsAnimatingWithoutProgress) {
    scrollTick = 50;
    AdvanceHoldSpans();
    fake::SetClock(5000);
    // The second pass is at the same tick, so there is no progress and no step, since 50 is below
    // 90. The animation still runs: 4000 ms is 250 cells, which wraps to frame 10.
    AdvanceHoldSpans();
    EXPECT_EQ(comboState.count, 0);
    EXPECT_EQ(upperLaneHolds[1].accumulator, 50);
    EXPECT_EQ(upperLaneHolds[1].frame, 10);
}

TEST_F(SpansTest, HoldStatesRunLaneByLaneUpperFirst) {
    LoadChart({"bpm:120", "p:001:1:20003", "p:002:1:20003", "p:001:2:20003"});
    upperLaneHolds[0] = LaneHoldState{0, 1, 0, 0, 0, 0, 3, 1, 0, 0};
    lowerLaneHolds[0] = LaneHoldState{0, 1, 2, 0, 0, 0, 3, 3, 2, 0};
    upperLaneHolds[1] = LaneHoldState{0, 1, 4, 0, 0, 0, 3, 5, 4, 0};
    AdvanceHoldSpans();
    Texts longFlashes;
    for (const std::string& draw : Draws()) {
        // Keeps only draws whose text holds the first long-flash frame as a comma-bounded field,
        // which drops the start flashes.
        if (draw.find("," + std::to_string(flashLongSheet.frames[0]) + ",") != std::string::npos) {
            longFlashes.push_back(draw);
        }
    }
    // The expected order is upper lane 0, lower lane 0, then upper lane 1, matching the order the
    // states are walked.
    EXPECT_EQ(longFlashes, Texts({Cell(flashLongSheet, 0, -22, 141), Cell(flashLongSheet, 0, -22, 639),
                                  Cell(flashLongSheet, 0, -22, 249)}));
}

class DragSpanTest : public SpansTest {
protected:
    void SetUp() override {
        SpansTest::SetUp();
        // Measure 1: a drag from lane 1 position 1 (tick 0) to lane 3 position 9 (tick 720) of 17.
        LoadChart({"bpm:120", "p:001:1:G0000000000000000", "p:001:3:00000000g00000000"});
        dragStates[0] = DragState{0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 4, 1000};
    }
};

TEST_F(DragSpanTest, MovingPointFollowsTheScanLineAndCarriesTheCombo) {
    upperLineX = 422;  // r = (972 - 422) / 720
    scrollTick = 170;
    fake::SetClock(1100);
    AdvanceDragSpans();
    // The expected y follows the fraction 550/720 of the drag still ahead of the scan line.
    const double my = 123 + 216 * (1 - 550 / 720.0) + 50;
    EXPECT_EQ(dragStates[0].x, 432);
    EXPECT_DOUBLE_EQ(dragStates[0].y, my);
    // The flash is drawn 24 pixels left of and above the moving point.
    EXPECT_EQ(Draws(), Texts({Cell(flashDragLongSheet, 0, 408, static_cast<int>(my - 24))}));
    // 100 ms after the start at 1000 gives frame 100/16 = 6.
    EXPECT_EQ(dragStates[0].frame, 6);
    EXPECT_EQ(comboState.anchorX, 432);
    EXPECT_DOUBLE_EQ(comboState.anchorY, my - 50);
    EXPECT_EQ(comboState.count, 1);
    // 170 ticks give one step of 90, leaving 80.
    EXPECT_EQ(dragStates[0].accumulator, 80);

    // The anchor is cleared to show that the next pass places it again even without a step.
    comboState.anchorX = 0;
    scrollTick = 171;  // no step, the anchor still follows
    AdvanceDragSpans();
    EXPECT_EQ(comboState.count, 1);
    EXPECT_EQ(comboState.anchorX, 432);
}

TEST_F(DragSpanTest, StepsStopAtTheLimit) {
    scrollTick = 5000;
    AdvanceDragSpans();
    // With the limit at 4 the count stops at 5, while progress clamps at the drag's end tick of
    // 720.
    EXPECT_EQ(comboState.count, 5);
    EXPECT_EQ(dragStates[0].progress, 720);
}

TEST_F(DragSpanTest, LowerHalfRunsLeftwards) {
    dragStates[0].half = 1;
    lowerLineX = 1000;  // r = (1000 - 861) / 720
    AdvanceDragSpans();
    // On the lower half, the point is 10 pixels right of the line at 1000.
    EXPECT_EQ(dragStates[0].x, 1010);
    EXPECT_DOUBLE_EQ(dragStates[0].y, 621 + 216 * (1 - 139 / 720.0) + 50);
}

TEST_F(DragSpanTest, InactiveDragsAreLeftAlone) {
    dragStates[0].active = 0;
    scrollTick = 5000;
    AdvanceDragSpans();
    // Nothing is drawn and the combo stays at 0 even though the tick is far past the drag.
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(comboState.count, 0);
}

}  // namespace
