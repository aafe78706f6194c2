// Reached-note processing: first reaches (hiding, hand-clap, flashes, combo) and the spans of
// holds, long repeats and drags.
#include "play/reached_notes.h"
#include "common/play_math.h"
#include "pattern/chart_totals.h"
#include "play/background_spans.h"
#include "play/note_layout.h"
#include "tests/unit/play/play_test_support.h"

namespace {

class ReachTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        fake::SetClock(10000);
    }

    // What the play command does before the first frame.
    static void Play() {
        StartClock();
        RewindNotes();
        playing = 1;
    }

    // One pass with the play position at `tick`, in the measure that the clock gives it.
    static void ReachTo(int tick) {
        scrollTick = tick;
        currentMeasure = FloorDiv(tick, 1440) + 1;
        ProcessReachedNotes();
    }

    static Texts Claps() { return fake::CallTexts("StartSoundPlayback"); }
    static std::string Clap(int voice) {
        return "StartSoundPlayback(" + std::to_string(handclapSounds[voice]) + ",1,1)";
    }
    static void ClearEffects() {
        for (EffectSlot& slot : effectSlots) slot = EffectSlot{};
        effectIndex = 0;
    }
    // The active effects in slot order as "type@x,y".
    static Texts Effects() {
        Texts out;
        for (const EffectSlot& slot : effectSlots) {
            if (!slot.active) continue;
            char text[64];
            std::snprintf(text, sizeof text, "%d@%g,%g", slot.type, slot.x, slot.y);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(ReachTest, EmptyPoolChangesNothing) {
    LoadChart({"bpm:120"});
    Play();
    fake::ClearCalls();
    ReachTo(100000);
    EXPECT_EQ(comboState.count, 0);
    EXPECT_EQ(handclapVoice, 0);
    EXPECT_TRUE(fake::CallTexts("StartSoundPlayback").empty());
    EXPECT_TRUE(Effects().empty());
}

TEST_F(ReachTest, FirstReachHidesClapsFlashesAndCounts) {
    LoadChart({"bpm:120", "p:001:2:001000000"});  // position 3 of 9: tick 360
    Play();
    ReachTo(359);
    EXPECT_EQ(comboState.count, 0);
    EXPECT_TRUE(Claps().empty());

    fake::SetClock(12345);
    ReachTo(360);
    const Note& note = notes[0];
    EXPECT_EQ(note.reached, 1);
    EXPECT_EQ(note.visible, 0);
    EXPECT_EQ(Claps(), Texts({Clap(0)}));
    EXPECT_EQ(comboState.count, 1);
    EXPECT_EQ(comboState.timer, 60);
    EXPECT_EQ(comboState.lastTime, 12345);
    // The note's cell is at (612, 231): the combo over its centre, one label height above.
    EXPECT_EQ(comboState.anchorX, 662);
    EXPECT_EQ(comboState.anchorY, 181);
    // A 128-pixel flash centred on the 100-pixel note cell.
    EXPECT_EQ(Effects(), Texts({"0@598,217"}));
    EXPECT_EQ(effectSlots[0].spawnTime, 12345);
    EXPECT_EQ(effectSlots[0].frame, 0);
    EXPECT_EQ(effectIndex, 1);
    EXPECT_EQ(handclapVoice, 1);

    fake::ClearCalls();
    ReachTo(400);  // reached once only
    EXPECT_EQ(comboState.count, 1);
    EXPECT_TRUE(Claps().empty());
}

TEST_F(ReachTest, OptionsOffKeepTheNoteAndGiveNoClapOrFlash) {
    LoadChart({"bpm:120", "p:001:1:11110"});
    optDeleteObject = optHandclap = optBomb = 0;
    Play();
    ReachTo(360);
    EXPECT_EQ(notes[0].visible, 1);
    EXPECT_EQ(notes[1].visible, 1);
    EXPECT_TRUE(Claps().empty());
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(comboState.count, 2);
    EXPECT_EQ(handclapVoice, 2);  // the voices turn with every reach

    optHandclap = 1;
    ReachTo(720);
    EXPECT_EQ(Claps(), Texts({Clap(2)}));
}

TEST_F(ReachTest, HandclapVoicesTakeTurns) {
    LoadChart({"bpm:120", "p:001:1:111110000", "p:001:2:100000000"});
    Play();
    for (int tick = 0; tick <= 720; tick += 180) ReachTo(tick);
    EXPECT_EQ(Claps(), Texts({Clap(0), Clap(1), Clap(2), Clap(3), Clap(0), Clap(1)}));
}

struct EffectCase {
    const char* name;
    std::string line;  // lane 1 of measure 1, five positions 360 ticks apart
    int target;        // position of the note reached last
    Texts effects;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class EffectTest : public ReachTest, public ::testing::WithParamInterface<EffectCase> {};

// Positions 1..5 lie at x 252, 612, 972, 1332, 1692 of row y 123. Flash cells: type 0 128,
// type 1 96, type 2 160; the note cell 100.
TEST_P(EffectTest, FlashesOfTheLastNote) {
    const EffectCase& c = GetParam();
    LoadChart({"bpm:120", "p:001:4:" + c.line});
    Play();
    ReachTo((c.target - 1) * 360 - 1);
    ClearEffects();
    ReachTo((c.target - 1) * 360);
    EXPECT_EQ(Effects(), c.effects);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EffectTest,
    ::testing::Values(EffectCase{"HoldStart", "20300", 1, {}}, EffectCase{"DragStart", "G0g00", 1, {}},
                      EffectCase{"LongRepeatStart", "R000s", 1, {"2@222,417"}},
                      EffectCase{"RepeatStart", "40006", 1, {"1@254,449", "2@222,417"}},
                      EffectCase{"RepeatNote", "40506", 3, {"1@974,449", "2@222,417"}},
                      EffectCase{"RepeatEnd", "40060", 4, {"1@1334,449", "2@222,417"}},
                      EffectCase{"RepeatEndAfterLongStart", "R0s60", 4, {"1@1334,449", "2@222,417"}},
                      EffectCase{"RepeatNoteWithoutStart", "00500", 3, {"0@958,433"}},
                      EffectCase{"ResumeAfterRepeatStart", "40S60", 3, {"1@974,449"}},
                      EffectCase{"ResumeWithoutStart", "00S60", 3, {"0@958,433"}},
                      EffectCase{"Normal", "00100", 3, {"0@958,433"}},
                      EffectCase{"ChainStart", "00700", 3, {"0@958,433"}},
                      EffectCase{"ChainLetterMovesRows", "00a00", 3, {"0@958,109"}},
                      EffectCase{"ChainEndMovesRows", "00C00", 3, {"0@958,325"}},
                      EffectCase{"UnknownKind", "00900", 3, {"0@958,433"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReachTest, SeventeenthEffectReplacesTheFirst) {
    LoadChart({"bpm:120", "p:001:1:11111111111111110", "p:001:2:00000000000000010"});
    Play();
    ReachTo(1439);
    EXPECT_EQ(comboState.count, 17);
    EXPECT_EQ(effectIndex, 1);
    // Slot 0 holds the flash of the last note, lane 2 at position 16.
    EXPECT_EQ(effectSlots[0].x, 252 + 90 * 15 - 64 + 50);
    EXPECT_EQ(effectSlots[0].y, 231 - 64 + 50);
    EXPECT_EQ(effectSlots[1].x, 252 + 90 * 1 - 64 + 50);
}

// However late a frame reaches a note, it is judged with the halves on show when the scan line
// reached it on time: its flash and the combo stand where they would have.
TEST_F(ReachTest, HalvesAreThoseOnShowWhenTheNoteWasDue) {
    // Measure 3 position 1 and 5 (the line's end), measure 5 position 1; reached at measure 4.
    LoadChart({"bpm:120", "p:003:1:10001", "p:005:2:10000"});
    Play();
    comboState.anchorX = comboState.anchorY = -7;
    scrollTick = 100000;
    currentMeasure = 4;
    ProcessReachedNotes();
    EXPECT_EQ(comboState.count, 3);
    // Measure 3 on the upper half, its line's end at the half's far end; measure 5 likewise.
    EXPECT_EQ(Effects(), Texts({"0@238,109", "0@1678,109", "0@238,217"}));
    EXPECT_EQ(comboState.anchorX, 302);
    EXPECT_EQ(comboState.anchorY, 181);
}

// A repeat start whose measure has left the field by the time its repeat note is due flashes
// no more: only the repeat note's own flash is spawned.
TEST_F(ReachTest, RepeatStartOffTheFieldGetsNoFlash) {
    LoadChart({"bpm:120", "p:001:1:40000", "p:003:1:50000"});
    Play();
    scrollTick = 100000;
    currentMeasure = 6;
    ProcessReachedNotes();
    EXPECT_EQ(comboState.count, 2);
    EXPECT_EQ(Effects(), Texts({"1@254,125", "2@222,93", "1@254,125"}));
    EXPECT_EQ(effectIndex, 3);
}

TEST_F(ReachTest, NegativeMeasureIsNeverOdd) {
    notes[0] = Note{1, -1, "1", 5, 1, -2880, 0, 0, 1, 0};
    notes[1].kind = "-";
    // At measure -1 the halves show 0 above and -1 below.
    scrollTick = 0;
    currentMeasure = -1;
    ProcessReachedNotes();
    EXPECT_EQ(Effects(), Texts({"0@1567,607"}));
}

struct SpanCase {
    const char* name;
    std::vector<std::string> lines;
    int steps;  // combo after the whole chart is passed with nothing counted by the drawing
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class SpanTest : public ReachTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(SpanTest, EndCountsTheStepsNotYetCounted) {
    std::vector<std::string> lines = {"bpm:120"};
    for (const std::string& line : GetParam().lines) lines.push_back(line);
    std::string bytes;
    for (const std::string& line : lines) bytes += "~" + line + "\r\n";
    fake::SetFile("./patterns/span.ksq", bytes);
    LoadPattern("span.ksq");
    Play();
    for (int tick = 0; tick <= 2880; tick += 60) ReachTo(tick);
    EXPECT_EQ(comboState.count, GetParam().steps);
    EXPECT_EQ(comboState.count, chartInfo.maxCombo);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        EXPECT_EQ(upperLaneHolds[lane].active, 0);
        EXPECT_EQ(lowerLaneHolds[lane].active, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Spans, SpanTest,
                         ::testing::Values(SpanCase{"Hold360", {"p:001:1:23000"}, 1 + 4},
                                           SpanCase{"Hold360AtScaleTwo", {"major:2", "p:001:1:23000"}, 1 + 8},
                                           SpanCase{"Hold1080", {"p:001:1:20030"}, 1 + 12},
                                           SpanCase{"LongRepeat720", {"p:001:1:R0s00"}, 1 + 8},
                                           SpanCase{"LongRepeatToRepeatEnd", {"p:001:1:R0600"}, 1 + 7 + 1},
                                           SpanCase{"Drag360", {"p:001:1:Gg000"}, 1 + 1},
                                           SpanCase{"Drag720", {"p:001:1:G0g00"}, 1 + 4},
                                           SpanCase{"DragAcrossLanes", {"p:001:1:G0000", "p:001:3:000g0"}, 1 + 8},
                                           SpanCase{"PlainRepeatCountsItsNotes", {"p:001:1:40506"}, 3},
                                           SpanCase{"HoldBreakAndResume", {"p:001:1:20x00"}, 1 + 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReachTest, HoldStartOpensTheLaneState) {
    LoadChart({"bpm:120", "p:001:1:00000", "p:001:3:02030"});
    Play();
    fake::SetClock(15000);
    ReachTo(400);
    const LaneHoldState& s = upperLaneHolds[2];
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.startIndex, 0);
    EXPECT_EQ(s.endIndex, 1);
    EXPECT_EQ(s.holdStartIndex, 0);
    EXPECT_EQ(s.limit, 7);  // 720 ticks: 8 steps of 90
    EXPECT_EQ(s.counter, 0);
    EXPECT_EQ(s.accumulator, 0);
    EXPECT_EQ(s.progress, 40);
    EXPECT_EQ(s.startedAt, 15000);
    EXPECT_EQ(s.frame, 0);
    EXPECT_EQ(notes[0].spanHandled, 1);
    EXPECT_EQ(notes[0].visible, 0);  // hidden by its first reach, not by the span

    ReachTo(1080);
    EXPECT_EQ(s.active, 0);
    EXPECT_EQ(notes[1].spanHandled, 1);
    EXPECT_EQ(notes[1].visible, 0);
}

TEST_F(ReachTest, HoldResumeIsPlacedAtItsHoldStart) {
    LoadChart({"bpm:120", "p:001:2:2000x", "p:002:2:X0300", "p:002:3:X0300"});
    Play();
    for (int tick = 0; tick <= 1440; tick += 90) ReachTo(tick);
    const LaneHoldState& s = lowerLaneHolds[1];
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.startIndex, 2);
    EXPECT_EQ(s.holdStartIndex, 0);
    EXPECT_EQ(s.limit, 8);  // steps 1 to 9 of its line: the resume has no first reach of its own
    // Lane 3 has no hold start before its resume: the resume is its own anchor.
    EXPECT_EQ(lowerLaneHolds[2].holdStartIndex, 4);
}

TEST_F(ReachTest, LongRepeatResumeCountsFromItsStart) {
    LoadChart({"bpm:120", "p:001:1:R000s", "p:002:1:S0600"});
    Play();
    for (int tick = 0; tick <= 1440; tick += 90) ReachTo(tick);
    const LaneHoldState& s = lowerLaneHolds[0];
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.startIndex, 0);  // the "R" is the origin
    EXPECT_EQ(s.endIndex, 3);
    EXPECT_EQ(s.holdStartIndex, 0);
    EXPECT_EQ(s.progress, 1440);
    EXPECT_EQ(s.limit, 7);           // measured from the resume: steps 1 to 9, less the resume's own
    EXPECT_EQ(notes[3].reached, 1);  // the repeat end's step belongs to the long repeat
}

// Starts without an end open nothing that could flash or hold the combo display, and count no
// step, as the totals count none; they still clap.
TEST_F(ReachTest, SpanWithoutEndCountsNothing) {
    // The hold end lies before the hold start in pool order, so it ends no span of it.
    LoadChart({"bpm:120", "p:001:2:00300", "p:001:1:20000", "p:001:3:R0000", "p:001:4:S0000", "p:002:1:G0000"});
    Play();
    for (int tick = 0; tick <= 2880; tick += 90) ReachTo(tick);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        EXPECT_EQ(upperLaneHolds[lane].active, 0);
        EXPECT_EQ(lowerLaneHolds[lane].active, 0);
    }
    EXPECT_EQ(dragStates[0].active, 0);
    EXPECT_EQ(dragStates[1].active, 0);
    EXPECT_EQ(comboState.count, 0);
    EXPECT_EQ(Claps().size(), 4u);
}

// A span in a lane the field has no row for (no loader makes one) touches no lane state, yet
// counts the steps the totals give it.
TEST_F(ReachTest, SpansInLanesOutsideTheFieldTouchNoState) {
    for (int lane : {0, 5, 9}) {
        ResetPlayRecordsGlobals();
        ResetChart();
        notes[0] = Note{lane, 1, "2", 5, 1, 0, 0, 0, 1, 0};
        notes[1] = Note{lane, 1, "3", 5, 2, 360, 0, 0, 1, 0};
        ComputeChartTotals();
        Play();
        ReachTo(200);
        for (int l = 0; l < kLaneCount; ++l) EXPECT_EQ(upperLaneHolds[l].active, 0);
        EXPECT_TRUE(AnyBackgroundSpan());
        ReachTo(400);
        EXPECT_EQ(notes[0].spanHandled, 1);
        EXPECT_EQ(notes[1].spanHandled, 1);
        EXPECT_EQ(notes[1].visible, 0);
        EXPECT_EQ(comboState.count, 5);
        EXPECT_EQ(comboState.count, chartInfo.maxCombo);
        EXPECT_FALSE(AnyBackgroundSpan());
    }
}

TEST_F(ReachTest, DragStartTakesItsPartnerAndSlot) {
    LoadChart({"bpm:120", "p:002:1:0G000", "p:002:4:000g0"});
    Play();
    fake::SetClock(20000);
    ReachTo(1440 + 400);
    const DragState& d = dragStates[0];
    EXPECT_EQ(d.active, 1);
    EXPECT_EQ(d.startIndex, 0);
    EXPECT_EQ(d.endIndex, 1);
    EXPECT_EQ(d.half, 1);
    EXPECT_EQ(d.progress, 40);
    EXPECT_EQ(d.limit, 3);  // steps 5 to 13 of its line less 3, less the start's own
    EXPECT_EQ(d.startedAt, 20000);
    EXPECT_EQ(notes[1].paired, 1);
    EXPECT_EQ(notes[0].visible, 0);

    ReachTo(1440 + 1080);
    EXPECT_EQ(d.active, 0);
    EXPECT_EQ(notes[1].spanHandled, 1);
    EXPECT_EQ(notes[1].visible, 0);
    EXPECT_EQ(comboState.count, 1 + 4);
    EXPECT_EQ(comboState.count, chartInfo.maxCombo);
}

TEST_F(ReachTest, TwoDragStartsInOnePassShareNoEnd) {
    LoadChart({"bpm:120", "p:001:1:G0000", "p:001:2:G0000", "p:001:3:000g0"});
    Play();
    ReachTo(0);
    EXPECT_EQ(dragStates[0].startIndex, 0);
    EXPECT_EQ(dragStates[0].endIndex, 2);
    EXPECT_EQ(dragStates[0].active, 1);
    EXPECT_EQ(dragStates[1].active, 0);  // no partner: takes no slot
}

// A drag pairs as the totals pair it: a drag end of its measure at or after its place, whatever
// the division of the end's line.
TEST_F(ReachTest, PairingFollowsTheTotals) {
    LoadChart({"bpm:120", "p:001:1:0000G0000", "p:001:2:0g000", "p:001:2:0000g", "p:002:3:0000g", "p:001:4:000000g00"});
    Play();
    ReachTo(720);
    EXPECT_EQ(dragStates[0].active, 1);
    EXPECT_EQ(dragStates[0].endIndex, 2);
}

TEST_F(ReachTest, ThirdDragStartReplacesTheSecondSlot) {
    LoadChart({"bpm:120", "p:001:1:G0000", "p:001:2:0G000", "p:001:3:00G00", "p:001:4:00ggg"});
    Play();
    for (int tick = 0; tick <= 720; tick += 360) ReachTo(tick);
    EXPECT_EQ(dragStates[0].startIndex, 0);
    EXPECT_EQ(dragStates[1].startIndex, 2);
    EXPECT_EQ(dragStates[1].active, 1);
}

TEST_F(ReachTest, NoteMarkedByTheDrawingGetsNoFirstReach) {
    LoadChart({"bpm:120", "p:001:1:00600"});
    Play();
    notes[0].reached = 1;
    ReachTo(720);
    EXPECT_EQ(comboState.count, 0);
    EXPECT_TRUE(Claps().empty());
    EXPECT_EQ(notes[0].spanHandled, 1);
}

// Records left from an earlier playback, or never opened, give no steps of their own: the combo
// of a playback does not depend on what ran before it.
TEST_F(ReachTest, LeftoverRecordsCountNothing) {
    LoadChart({"bpm:120", "p:001:2:00g00", "p:001:1:G0000", "p:001:3:40600"});
    for (int round = 0; round < 2; ++round) {
        Play();
        for (int tick = 0; tick <= 1440; tick += 90) ReachTo(tick);
        EXPECT_EQ(comboState.count, 1 + 4 + 2) << "playback " << round + 1;
    }
}

TEST_F(ReachTest, ComboAnchorJudgesTheNoteByItsOwnMeasure) {
    maxFontImage.height = 40;
    notes[0] = Note{1, 2, "1", 17, 5, 0, 0, 0, 1, 0};
    notes[1] = Note{1, 3, "a", 5, 2, 0, 0, 0, 1, 0};
    notes[2] = Note{1, 2, "1", 17, 17, 0, 0, 0, 1, 0};
    comboState.anchorX = comboState.anchorY = 0;
    ComputeComboAnchor(0);
    EXPECT_EQ(comboState.anchorX, 1271);
    EXPECT_EQ(comboState.anchorY, 581);
    ComputeComboAnchor(1);  // odd measure: upper half, three rows up
    EXPECT_EQ(comboState.anchorX, 612 + 50);
    EXPECT_EQ(comboState.anchorY, 123 - 324 - 40);
    ComputeComboAnchor(2);  // the end of a line leaves it
    ComputeComboAnchor(-1);
    ComputeComboAnchor(kNoteCount);
    EXPECT_EQ(comboState.anchorX, 612 + 50);
    EXPECT_EQ(comboState.anchorY, 123 - 324 - 40);
}

}  // namespace
