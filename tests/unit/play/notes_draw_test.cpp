// Drawing of the notes on show: normal notes, holds, repeats, long repeats, chains and drags.
#include <algorithm>

#include "play/note_links.h"
#include "play/notes_draw.h"
#include "tests/unit/play/play_test_support.h"

namespace {

// Cells: normal 100, hold 64, hold line 64 x 40, repeat start 72, repeat 48, repeat line 64 x 24,
// repeat long 64 x 32, chain start 64, chain line 64 x 41, chain 56. The line picture is 21 wide.
class NotesTest : public PlayTest {
protected:
    // Measure 1 on the upper half and measure 2 on the lower half, so charts written in those two
    // measures are on show unless a test changes the halves.
    void SetUp() override {
        PlayTest::SetUp();
        upperMeasure = 1;
        lowerMeasure = 2;
    }
    // Both drawing calls are read as one list, so an expectation sees stretched cells and mirrored
    // or strip quads together.
    static Texts Draws() { return fake::CallTextsOf({"DrawImageStretched", "DrawImageQuad"}); }
    static void Draw() {
        // Clearing first leaves only this pass's calls, dropping those of chart loading and of the
        // Strip helper.
        fake::ClearCalls();
        DrawNotes();
    }
    // What DrawSpriteStrip sends for a chain line band.
    static std::string Strip(double x1, double y1, double x2, double y2) {
        // DrawSpriteStrip is called on its own to capture the exact text it sends for a band;
        // tests do this before Draw, because Draw clears the recorded calls.
        fake::ClearCalls();
        DrawSpriteStrip(chainLineSheet, x1, y1, x2, y2);
        const Texts calls = fake::CallTexts();
        return calls.empty() ? "" : calls.back();
    }
    static std::string Cell(const SpriteSheet& sheet, int x, int y, int frame = 0) {
        // A cell is the sheet's cell size placed at its top-left corner; the frame defaults to the
        // first.
        return Stretched(x, y, x + sheet.cellWidth, y + sheet.cellHeight, sheet.frames[frame]);
    }
    static std::string Mirrored(const SpriteSheet& sheet, int x, int y, int frame = 0) {
        // The corners start at x + cellWidth, so the picture is flipped left to right.
        return Quad(x + sheet.cellWidth, y, x, y, x, y + sheet.cellHeight, x + sheet.cellWidth, y + sheet.cellHeight,
                    sheet.frames[frame]);
    }
    static std::string Band(const SpriteSheet& sheet, int left, int right, int rowCentre) {
        // The band is centred on the row: a 40-high hold line at centre 263 spans 243 to 283. It
        // is stretched from left to right, whatever the cell width.
        const int top = rowCentre - sheet.cellHeight / 2;
        return Stretched(left, top, right, top + sheet.cellHeight, sheet.frames[0]);
    }
};

struct NormalCase {
    const char* name;
    std::string line;
    int measure;
    int x;
    int y;
};

// GoogleTest prints a case by its name alone.
void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class NormalNoteTest : public NotesTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(NormalNoteTest, CellAtItsPoint) {
    const NormalCase& c = GetParam();
    // A line with n positions spaces them 1440/(n-1) apart: the upper half runs from 252 to 1692,
    // the lower half the other way, from 1581 to 141. Rows are 108 apart, so lane 1 is at y 123
    // above and 621 below. For example, the second of eight upper positions is at 252 + 1440/7 =
    // 457 once truncated.
    LoadChart({"bpm:120", c.line});
    animPhase = 3;
    // An odd measure goes on the upper half and an even one on the lower; measure 4 gives upper 5
    // and lower 4.
    upperMeasure = c.measure % 2 == 1 ? c.measure : c.measure + 1;
    lowerMeasure = c.measure % 2 == 1 ? c.measure + 1 : c.measure;
    // animPhase 3 is why the expected cell uses frame 3.
    Draw();
    EXPECT_EQ(Draws(), Texts({Cell(normalSheet, c.x, c.y, 3)}));
}

INSTANTIATE_TEST_SUITE_P(Points, NormalNoteTest,
                         ::testing::Values(NormalCase{"SeventeenUpper", "p:001:3:00000000100000000", 1, 972, 339},
                                           NormalCase{"SeventeenLower", "p:002:3:00000000100000000", 2, 861, 837},
                                           NormalCase{"EightLastUpper", "p:003:1:00000001", 3, 1692, 123},
                                           NormalCase{"EightLastLower", "p:004:1:00000001", 4, 141, 621},
                                           NormalCase{"EightSecondUpper", "p:005:4:01000000", 5, 457, 447}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotesTest, HiddenNotesAndOtherMeasuresDrawNothing) {
    // Measure 3 is on neither half. The third line holds only kinds that draw no cell of their own
    // here.
    LoadChart({"bpm:120", "p:001:1:10000", "p:003:1:10000", "p:001:2:0x3sg"});
    notes[0].visible = 0;
    Draw();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(NotesTest, HoldOnTheUpperHalf) {
    LoadChart({"bpm:120", "p:001:2:200030000"});
    Draw();
    // The band runs between the cell centres, 252 + 32 and 972 + 32, about row centre 231 + 32.
    // The head is drawn after the band, and the end draws no cell.
    EXPECT_EQ(Draws(), Texts({Band(holdLineSheet, 284, 1004, 263), Cell(holdSheet, 252, 231)}));
}

TEST_F(NotesTest, HoldOnTheLowerHalf) {
    LoadChart({"bpm:120", "p:002:2:200030000"});
    Draw();
    // On the lower half the end lies at the left: 141 + 32 = 893 up to 1581 + 32.
    EXPECT_EQ(Draws(), Texts({Band(holdLineSheet, 893, 1613, 761), Cell(holdSheet, 1581, 729)}));
}

struct HoldCase {
    const char* name;
    std::vector<std::string> lines;
    int left;
    int right;
    bool head;
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HoldLineTest : public NotesTest, public ::testing::WithParamInterface<HoldCase> {};

// Lane 1 of measure 1 (upper, row centre 155) or 2 (lower, row centre 653); the start at
// position 3 of 5 (upper x 972, lower 861), the end at position 5 (upper 1692, lower 141).
TEST_P(HoldLineTest, LineEnds) {
    const HoldCase& c = GetParam();
    // The lines come in a vector, which LoadChart's initializer list cannot take, so the file is
    // written and loaded here in the same way.
    std::vector<std::string> lines = {"bpm:120"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    std::string bytes;
    for (const std::string& line : lines) bytes += "~" + line + "\r\n";
    fake::SetFile("./patterns/h.ksq", bytes);
    LoadPattern("h.ksq");
    Draw();
    // The three characters after "p:" are the measure.
    const bool lower = c.lines[0].substr(2, 3) == "002";
    const int rowCentre = lower ? 653 : 155;
    Texts expected = {Band(holdLineSheet, c.left, c.right, rowCentre)};
    if (c.head) expected.push_back(Cell(holdSheet, lower ? 861 : 972, lower ? 621 : 123));
    EXPECT_EQ(Draws(), expected);
}

// A resume "X" has no head, and its band reaches to the edge its half starts from: 0 on the upper
// half, 1920 on the lower. A break "x" carries the band to the far edge. An end in measure 5,
// which is off the field, still stops the band at 1692 + 32.
INSTANTIATE_TEST_SUITE_P(
    Lines, HoldLineTest,
    ::testing::Values(HoldCase{"ResumeUpperToEnd", {"p:001:1:00X03"}, 0, 1724, false},
                      HoldCase{"ResumeLowerToEnd", {"p:002:1:00X03"}, 173, 1920, false},
                      HoldCase{"ResumeToBreak", {"p:001:1:00X0x"}, 0, 1920, false},
                      HoldCase{"ResumeLowerToBreak", {"p:002:1:00X0x"}, 0, 1920, false},
                      HoldCase{"StartUpperToBreak", {"p:001:1:0020x"}, 1004, 1920, true},
                      HoldCase{"StartLowerToBreak", {"p:002:1:0020x"}, 0, 893, true},
                      HoldCase{"BreakInAnotherLaneEndsIt", {"p:001:1:00200", "p:001:3:0000x"}, 1004, 1920, true},
                      HoldCase{"EndInAnotherMeasure", {"p:001:1:00200", "p:005:1:00003"}, 1004, 1724, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotesTest, HoldWhoseEndIsHiddenOrMissingDrawsNothing) {
    // notes[1] is the "3" of lane 2. Lane 3 has a start with no end at all, and neither hold draws
    // anything, not even its head.
    LoadChart({"bpm:120", "p:001:2:200030000", "p:001:3:200000000"});
    notes[1].visible = 0;
    upperLaneHolds[1] = LaneHoldState{0, 1, 0, 0, 0, 0, 3, 1, 0, 0};
    upperLaneHolds[2] = LaneHoldState{0, 1, 2, 0, 0, 0, -1, 2, 2, 0};
    Draw();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(NotesTest, RunningHoldFlashesAlternateByFrame) {
    LoadChart({"bpm:120", "p:001:1:200030000"});
    upperLaneHolds[0] = LaneHoldState{0, 1, 0, 0, 0, 0, 3, 1, 0, 0};
    upperLineX = 500;
    // The flash runs from the hold line's left end to the scan line's centre, 30 high (the
    // first picture's height) around the row centre.
    for (int parity : {0, 1, 0}) {
        // Parity 0 picks the first flash picture and parity 1 the second.
        frameParity = parity;
        Draw();
        const ImageInfo& flash = parity == 0 ? longLineFlash1Image : longLineFlash2Image;
        // The flash starts at the band's left end and stops at 500 + 10, the centre of the 21-wide
        // line picture.
        EXPECT_EQ(Draws(), Texts({Band(holdLineSheet, 284, 1004, 155), Stretched(284, 140, 510, 170, flash.handle),
                                  Cell(holdSheet, 252, 123)}));
    }
    // With the option off the flash goes, and only the band and head remain.
    optBomb = 0;
    Draw();
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(NotesTest, RunningHoldOnTheLowerHalfFlashesFromTheScanLine) {
    LoadChart({"bpm:120", "p:002:1:200030000"});
    lowerLaneHolds[0] = LaneHoldState{0, 1, 0, 0, 0, 0, 3, 1, 0, 0};
    lowerLineX = 1400;
    Draw();
    EXPECT_EQ(Draws(),
              Texts({Band(holdLineSheet, 893, 1613, 653), Stretched(1410, 638, 1613, 668, longLineFlash1Image.handle),
                     Cell(holdSheet, 1581, 621)}));
}

TEST_F(NotesTest, RepeatLineStartNotesAndEnd) {
    LoadChart({"bpm:120", "p:001:1:405000600"});
    Draw();
    // Starts at 252, the repeat at 612, the end at 1332 (nine positions, 180 apart). The band
    // spans 252 + 50 to 1332 + 24, about 123 + 50.
    const Texts all = {Band(repeatLineSheet, 302, 1356, 173), Cell(repeatStartSheet, 252, 123),
                       Cell(repeatSheet, 612, 123), Cell(repeatSheet, 1332, 123)};
    EXPECT_EQ(Draws(), all);

    notes[2].visible = 0;  // the end passed: no line, the start goes on showing while visible
    Draw();
    EXPECT_EQ(Draws(), Texts({Cell(repeatStartSheet, 252, 123), Cell(repeatSheet, 612, 123)}));
    // Once both the line and the start are hidden, only the repeat note stays.
    notes[0].visible = 0;
    Draw();
    EXPECT_EQ(Draws(), Texts({Cell(repeatSheet, 612, 123)}));
}

TEST_F(NotesTest, RepeatStartKeepsShowingWhileItsLineIs) {
    LoadChart({"bpm:120", "p:001:1:400000600"});
    notes[0].visible = 0;
    Draw();
    EXPECT_EQ(Draws(), Texts({Band(repeatLineSheet, 302, 1356, 173), Cell(repeatStartSheet, 252, 123),
                              Cell(repeatSheet, 1332, 123)}));
}

TEST_F(NotesTest, RepeatLineStopsAtTheNextRepeatStart) {
    // In pool order the lane-2 start comes between the lane-1 start and its end, so the lane-1
    // start gets no end and draws no line.
    LoadChart({"bpm:120", "p:001:1:400000000", "p:001:2:400000000", "p:001:1:000000600"});
    Draw();
    EXPECT_EQ(fake::CountCalls("DrawImageStretched"), 3);  // two starts and the end, no line
}

TEST_F(NotesTest, LongRepeatBandIsCutAtThePassedScanLine) {
    LoadChart({"bpm:120", "p:001:1:R0000000s"});
    notes[0].visible = 0;
    upperLineX = 600;
    currentMeasure = 1;
    Draw();
    // The band spans 252 + 50 to 1692 + 24. With playback stopped, the scan line does not cut it.
    EXPECT_EQ(Draws(), Texts({Band(repeatLongSheet, 302, 1716, 173)}));  // stopped: not cut

    playing = 1;
    Draw();
    // Playing, the band starts at the scan line's centre, 600 + 10.
    EXPECT_EQ(Draws(), Texts({Band(repeatLongSheet, 610, 1716, 173)}));

    // With deletion off, the band is drawn whole even while playing.
    optDeleteObject = 0;
    Draw();
    EXPECT_EQ(Draws(), Texts({Band(repeatLongSheet, 302, 1716, 173)}));
}

TEST_F(NotesTest, LongRepeatBandOnTheLowerHalfIsCutFromTheRight) {
    LoadChart({"bpm:120", "p:002:1:R0000000s"});
    notes[0].visible = 0;
    playing = 1;
    currentMeasure = 2;
    lowerLineX = 1000;
    Draw();
    // The lower scan line's centre, 1000 + 10, ends the band from the right. The left end is 141 +
    // 24 and the row centre 621 + 50.
    EXPECT_EQ(Draws(), Texts({Band(repeatLongSheet, 165, 1010, 671)}));
}

TEST_F(NotesTest, RepeatEndOfALongRepeatResumeIsMarkedAndNotDrawn) {
    LoadChart({"bpm:120", "p:001:1:R000000s", "p:002:1:S00000600", "p:002:2:000000006"});
    Draw();
    // Upper: the "R" band to its break and the "R" head; lower: the resume's band to its "6".
    EXPECT_EQ(Draws(),
              Texts({Band(repeatLongSheet, 302, 1716, 173), Band(repeatLongSheet, 525, 1605, 671),
                     Cell(repeatStartSheet, 252, 123), Cell(repeatSheet, 1581, 621), Cell(repeatSheet, 141, 729)}));
    // notes[3] is the lane-1 "6" of measure 2, which the drawing pass marks. The lane-2 "6" stays
    // unmarked.
    EXPECT_EQ(notes[3].reached, 1);
    EXPECT_EQ(notes[4].reached, 0);
}

// A reset between passes changes nothing a pass draws, even after a pass that claimed a repeat end.
TEST_F(NotesTest, AResetBetweenPassesDrawsTheSame) {
    LoadChart({"bpm:120", "p:001:1:R000000s", "p:002:1:S00000600", "p:002:2:000000006"});
    Draw();
    const Texts first = Draws();
    ASSERT_FALSE(first.empty());
    // The notes keep their marks through both resets, yet the second pass matches the first.
    ResetNotesDrawGlobals();
    ResetNoteLinks();
    Draw();
    EXPECT_EQ(Draws(), first);
}

TEST_F(NotesTest, ChainSkipsRowsOffTheFieldAndEndsAtItsEnd) {
    // The "a" point would fall above the field and is skipped. The line goes start, "c" one row up
    // at (612, 123), then the end "D" one row down at (972, 339). Each strip joins cell centres,
    // offset by 32.
    LoadChart({"bpm:120", "p:001:2:7ac0D0000", "p:001:4:000000100"});
    const std::string first = Strip(284, 263, 644, 155);
    const std::string second = Strip(644, 155, 1004, 371);
    Draw();
    EXPECT_EQ(Draws(), Texts({first, second, Cell(chainSheet, 612, 123), Cell(chainSheet, 972, 339),
                              Cell(chainStartSheet, 252, 231), Cell(normalSheet, 1332, 447)}));
}

TEST_F(NotesTest, ChainOnTheLowerHalfHasAMirroredHead) {
    LoadChart({"bpm:120", "p:002:2:70Z00"});
    // The line runs from the start at 1581 to the end at 861 on the same row, right to left.
    const std::string line = Strip(1613, 761, 893, 761);
    Draw();
    EXPECT_EQ(Draws(), Texts({line, Cell(chainSheet, 861, 729), Mirrored(chainStartSheet, 1581, 729)}));
}

TEST_F(NotesTest, ChainLineSkipsAHiddenPredecessorButKeepsThePoint) {
    LoadChart({"bpm:120", "p:001:2:7zzZ0"});
    notes[1].visible = 0;
    const std::string first = Strip(284, 263, 644, 263);
    // The hidden first "z" still anchors the start's segment at 612, but no segment leaves it.
    const std::string last = Strip(1004, 263, 1364, 263);  // none from the hidden point to the next
    Draw();
    EXPECT_EQ(Draws(), Texts({first, last, Cell(chainSheet, 972, 231), Cell(chainSheet, 1332, 231),
                              Cell(chainStartSheet, 252, 231)}));
}

TEST_F(NotesTest, ChainWithoutAnEndTakesEveryLaterUsedNote) {
    LoadChart({"bpm:120", "p:001:2:7c000", "p:001:4:00010"});
    Draw();
    // The "1" of lane 4 is a chain point one row up (row 3) as well as a note of its own.
    EXPECT_EQ(fake::CountCalls("DrawImageQuad"), 2);
    const Texts draws = Draws();
    EXPECT_NE(std::find(draws.begin(), draws.end(), Cell(chainSheet, 1332, 339)), draws.end());
}

class DragDrawTest : public NotesTest {
protected:
    // Measure 1, 17 positions 90 ticks apart; x = 252 + 90 (k - 1).
    static void Put(int slot, char kind, int lane, int position, int measure = 1) {
        // The tick is 1440 per measure plus 90 per position; measure 2 position 6 gives 1440 + 450
        // = 1890.
        notes[slot] = Note{
            lane, measure, std::string(1, kind), 17, position, 1440 * (measure - 1) + 90 * (position - 1), 0, 0, 1, 0};
    }
};

TEST_F(DragDrawTest, DragStartsTakeTheirPartnersInPoolOrder) {
    Put(0, 'g', 1, 1);
    Put(1, 'G', 1, 2);
    Put(2, 'G', 2, 3);
    Put(3, 'g', 3, 4);
    Put(4, 'g', 4, 5);
    Put(5, 'g', 1, 6, 2);
    // The first "G" (slot 1) takes slot 3 and the second takes slot 4. The "g" in slot 0 lies
    // before both, and slot 5 is in measure 2, so neither is taken.
    const std::string first = Strip(374, 155, 554, 371);
    const std::string second = Strip(464, 263, 644, 479);
    Draw();
    // Each drag draws its line and then its head before the next drag.
    EXPECT_EQ(Draws(), Texts({first, Cell(chainStartSheet, 342, 123), second, Cell(chainStartSheet, 432, 231)}));
    EXPECT_EQ(notes[0].paired, 0);
    EXPECT_EQ(notes[3].paired, 1);
    EXPECT_EQ(notes[4].paired, 1);
    EXPECT_EQ(notes[5].paired, 0);

    Draw();  // the pairing is made anew in every frame
    EXPECT_EQ(notes[3].paired, 1);
    EXPECT_EQ(fake::CountCalls("DrawImageQuad"), 2);
}

TEST_F(DragDrawTest, DragWithoutPartnerOrWithAHiddenOneDrawsNothing) {
    Put(0, 'G', 1, 5);
    Put(1, 'g', 1, 2);
    Draw();
    EXPECT_TRUE(Draws().empty());
    // Now the "g" lies after the start and is paired, but being hidden it draws nothing.
    Put(1, 'g', 1, 9);
    notes[1].visible = 0;
    Draw();
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(notes[1].paired, 1);
}

TEST_F(DragDrawTest, RunningDragDrawsFromItsMovingPoint) {
    Put(0, 'G', 1, 1);
    Put(1, 'g', 3, 9);  // 720 ticks later, two rows down, x 972
    dragStates[1] = DragState{0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 4, 0};
    upperLineX = 612 - 10;  // a quarter of the way: r = (972 - 602) / 720
    const double r = (972 - 602) / 720.0;
    // r is about 0.514, so the moving point sits 216 × 0.486 ≈ 105 below row 123, plus 50: y ≈
    // 278.
    const double my = 123 + 108 * 2 * (1 - r) + 50;
    const std::string line = Strip(612, my, 1004, 371);
    Draw();
    // The head is centred on the scan line, 612 − 32, and its y is truncated.
    EXPECT_EQ(Draws(), Texts({line, Cell(chainStartSheet, 580, static_cast<int>(my - 32))}));
}

TEST_F(DragDrawTest, RunningDragOnTheLowerHalfHasAMirroredHead) {
    Put(0, 'G', 2, 1, 2);
    Put(1, 'g', 2, 9, 2);  // same row, x 861
    dragStates[0] = DragState{0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 4, 0};
    lowerLineX = 1190;
    // The start is at 1200 (the scan centre, 1190 + 10) and y 729 + 50. The end is at 861 + 32,
    // 729 + 32.
    const std::string line = Strip(1200, 779, 893, 761);
    Draw();
    EXPECT_EQ(Draws(), Texts({line, Quad(1232, 747, 1168, 747, 1168, 811, 1232, 811, chainStartSheet.frames[0])}));
}

TEST_F(DragDrawTest, DragOfNoLengthStaysOnItsRow) {
    Put(0, 'G', 1, 3);
    Put(1, 'g', 4, 3);
    dragStates[0] = DragState{0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    upperLineX = 700;
    Draw();
    const Texts draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // With no ticks between start and end, the head sits on the end's row: 173 plus three rows of
    // 108, less half the 64 cell. Its x is 700 + 10 − 32.
    EXPECT_EQ(draws[1], Cell(chainStartSheet, 678, 173 + 324 - 32));
}

}  // namespace
