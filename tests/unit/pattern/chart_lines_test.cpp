// Note lines, tempo lines and the "bpm" key, written into the chart model.
#include "pattern/chart_lines.h"
#include "pattern_test_support.h"

namespace {

// The six Note fields a note line sets and these tests compare; other Note fields are left
// unchecked.
struct ExpectedNote {
    int lane;
    int measure;
    std::string kind;
    int division;
    int position;
    int tick;
};

bool operator==(const ExpectedNote& e, const Note& n) {
    return e.lane == n.lane && e.measure == n.measure && e.kind == n.kind && e.division == n.division &&
           e.position == n.position && e.tick == n.tick;
}

// Lets gtest print an expected note readably in failure messages.
std::ostream& operator<<(std::ostream& os, const ExpectedNote& e) {
    return os << "{lane " << e.lane << ", measure " << e.measure << ", kind \"" << e.kind << "\", division "
              << e.division << ", position " << e.position << ", tick " << e.tick << "}";
}

// name becomes the test's suffix through the name generator below; value is the text after "#p:";
// notes lists the slots expected from 0 in order.
struct NoteLineCase {
    std::string name;
    std::string value;
    std::vector<ExpectedNote> notes;
};

class NoteLineTest : public PatternTest, public ::testing::WithParamInterface<NoteLineCase> {};

TEST_P(NoteLineTest, CreatesTheNotes) {
    // ResetChart marks every slot free, so the line's notes must land in slots 0, 1, 2 and on.
    ResetChart();
    AddNoteLine(GetParam().value);
    const auto& expected = GetParam().notes;
    // ASSERT stops before the loop when the count differs, so no slot past the line's notes is
    // compared.
    ASSERT_EQ(UsedNoteCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(expected[i] == notes[i])
            << "slot " << i << ": expected " << expected[i] << ", got lane " << notes[i].lane << " measure "
            << notes[i].measure << " kind \"" << notes[i].kind << "\" division " << notes[i].division << " position "
            << notes[i].position << " tick " << notes[i].tick;
    }
}

// Builds n notes of kind "1", division n, position k at tick step × (k − 1) plus 1440 for each
// measure after measure 1; the cases pass step = 1440 / (n − 1), e.g. 16 positions 96 apart put
// the 16th at 96 × 15 = 1440, the start of the next measure.
std::vector<ExpectedNote> EveryPosition(int lane, int measure, int n, int step) {
    std::vector<ExpectedNote> out;
    for (int k = 1; k <= n; ++k) out.push_back({lane, measure, "1", n, k, step * (k - 1) + 1440 * (measure - 1)});
    return out;
}

// As the cases trace it, the value is read by place: bytes 0 to 2 give the measure as a leading
// integer (0 if none), byte 4 the lane, bytes from 6 on the sequence, whose length is the
// division; bytes 3 and 5 are not looked at. So "010x2y01" is measure 10, lane 2, one note at
// position 2 of 2, tick 1440 × 9 + 1440, and "1:0:2:01" reads "1:0" as measure 1. A one-character
// sequence, a lane outside 1 to 4 and the characters "0" and "-" make no note.
INSTANTIATE_TEST_SUITE_P(
    Values, NoteLineTest,
    ::testing::Values(
        NoteLineCase{"OneNoteAtTheStart", "001:1:1000", {{1, 1, "1", 4, 1, 0}}},
        NoteLineCase{"TwoCharactersSpanTheMeasure", "002:3:22", {{3, 2, "2", 2, 1, 1440}, {3, 2, "2", 2, 2, 2880}}},
        NoteLineCase{"SixteenPositions96Apart", "005:4:1111111111111111", EveryPosition(4, 5, 16, 96)},
        // 1440 / 7 = 205 in integers: the 8th position falls 5 ticks before the next measure.
        NoteLineCase{"EightPositions205Apart", "001:2:11111111", EveryPosition(2, 1, 8, 205)},
        NoteLineCase{"ZeroAndDashAreEmpty",
                     "003:1:0-0-X0-g",
                     {{1, 3, "X", 8, 5, 2880 + 205 * 4}, {1, 3, "g", 8, 8, 2880 + 205 * 7}}},
        NoteLineCase{"AnyOtherCharacterIsANote",
                     "001:1: 8?",
                     {{1, 1, " ", 3, 1, 0}, {1, 1, "8", 3, 2, 720}, {1, 1, "?", 3, 3, 1440}}},
        NoteLineCase{"SeparatorsAreNotExamined", "010x2y01", {{2, 10, "1", 2, 2, 1440 * 10}}},
        NoteLineCase{"SevenBytesWithAnEmptyPosition", "001:1:0", {}},
        NoteLineCase{"OneCharacterSequenceCreatesNothing", "001:1:1", {}},
        NoteLineCase{"SixBytesCreateNothing", "001:1:", {}}, NoteLineCase{"LaneZero", "001:0:1111", {}},
        NoteLineCase{"LaneFive", "001:5:1111", {}}, NoteLineCase{"LaneNine", "001:9:1111", {}},
        NoteLineCase{"LaneNotADigit", "001:x:1111", {}},
        // A measure written short shifts the fields: "1:1" is measure 1, ":" the lane byte.
        NoteLineCase{"ShortMeasureMisreadsTheFields", "1:1:1000", {}},
        NoteLineCase{"ShortMeasureWithLaneByteDigit", "1:0:2:01", {{2, 1, "1", 2, 2, 1440}}},
        NoteLineCase{"MeasureNotANumber", "abc:1:10", {{1, 0, "1", 2, 1, -1440}}},
        NoteLineCase{"NegativeMeasure", "-02:1:10", {{1, -2, "1", 2, 1, -4320}}}),
    [](const auto& info) { return info.param.name; });

// Slots follow file order, not measure order: the measure-2 note takes slot 0, then the two notes
// of "011" take slots 1 and 2.
TEST_F(PatternTest, NotesFillTheNextFreeSlotsInFileOrder) {
    ResetChart();
    AddNoteLine("002:1:100");
    AddNoteLine("001:4:011");
    ASSERT_EQ(UsedNoteCount(), 3);
    EXPECT_EQ(notes[0].measure, 2);
    EXPECT_EQ(notes[1].lane, 4);
    EXPECT_EQ(notes[1].position, 2);
    EXPECT_EQ(notes[2].position, 3);
}

TEST_F(PatternTest, NotesBeyondThePoolAreDropped) {
    ResetChart();
    const std::string line = "001:1:" + std::string(200, '1');
    for (int i = 0; i < 9; ++i) AddNoteLine(line);  // 1800 notes
    AddNoteLine("007:2:" + std::string(246, '5'));  // 200 fit, 46 do not
    // Nine lines of 200 take slots 0 to 1799; the next line's first 200 "5"s fill 1800 to 1999 and
    // its last 46 are dropped.
    ASSERT_EQ(UsedNoteCount(), kNoteCount);
    EXPECT_EQ(FindFreeNoteSlot(), -1);
    EXPECT_EQ(notes[1999].kind, "5");
    EXPECT_EQ(notes[1999].position, 200);
    // With no free slot a further line changes nothing: slot 1999 still holds measure 7, position
    // 200.
    AddNoteLine("009:3:1111");
    EXPECT_EQ(notes[1999].measure, 7);
    EXPECT_EQ(notes[1999].position, 200);
}

// value is the text after "#b:"; the other members are what record 0 must hold after the line.
struct TempoLineCase {
    std::string name;
    std::string value;
    double measure;
    double bpm;
    double fieldLength;  // the record held 77 and 66 before the line
    double position;
};

class TempoLineTest : public PatternTest, public ::testing::WithParamInterface<TempoLineCase> {};

// Record 0 is the first free one after ResetChart; fieldLength and position are seeded with 77 and
// 66 to show which lines leave them, and timeMs and scroll with 5 and 6, which a tempo line must
// not touch.
TEST_P(TempoLineTest, FillsTheNextRecord) {
    const TempoLineCase& c = GetParam();
    ResetChart();
    tempoTable[0].fieldLength = 77;
    tempoTable[0].position = 66;
    tempoTable[0].timeMs = 5;
    tempoTable[0].scroll = 6;
    AddTempoLine(c.value);
    EXPECT_EQ(tempoTable[0].measure, c.measure);
    EXPECT_EQ(tempoTable[0].bpm, c.bpm);
    EXPECT_EQ(tempoTable[0].fieldLength, c.fieldLength);
    EXPECT_EQ(tempoTable[0].position, c.position);
    EXPECT_EQ(tempoTable[0].timeMs, 5);
    EXPECT_EQ(tempoTable[0].scroll, 6);
}

// In each case with a third field, position is the 1-based place of its first "1" and fieldLength
// is one more than the field's length, e.g. "00110": first "1" third, five characters, so 3 and 6.
// When no "1" is found, as in "0000", "003:90" or the empty value, 77 and 66 stay. Measure and
// tempo are 0 when not a finite number.
INSTANTIATE_TEST_SUITE_P(Values, TempoLineTest,
                         ::testing::Values(TempoLineCase{"MiddleOfMeasure", "002:150.5:0010", 2, 150.5, 5, 3},
                                           TempoLineCase{"NoFixedWidths", "1:120:1", 1, 120, 2, 1},
                                           TempoLineCase{"PaddedFields", "001:120.0:1", 1, 120, 2, 1},
                                           // Without a third field the "1" is found among the first field's digits.
                                           TempoLineCase{"NoThirdField", "001:180", 1, 180, 8, 3},
                                           TempoLineCase{"NoOneKeepsTheOldFields", "003:90:0000", 3, 90, 77, 66},
                                           TempoLineCase{"NoOneAnywhere", "003:90", 3, 90, 77, 66},
                                           TempoLineCase{"FirstOneOfTheField", "004:60:00110", 4, 60, 6, 3},
                                           TempoLineCase{"ExtraColonsStayInTheThirdField", "004:60:0:1", 4, 60, 4, 3},
                                           // No ":" at all: the whole value is the measure and the tempo.
                                           TempoLineCase{"NoColon", "120", 120, 120, 4, 1},
                                           // A ":" only at byte 0: the measure reads nothing, the tempo is empty.
                                           TempoLineCase{"ColonAtStart", ":120", 0, 0, 4, 1},
                                           TempoLineCase{"NotANumber", "abc:xyz:1", 0, 0, 2, 1},
                                           TempoLineCase{"InfinityReadsAsZero", "002:inf:1", 2, 0, 2, 1},
                                           TempoLineCase{"Empty", "", 0, 0, 77, 66}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PatternTest, TempoLinesTakeRecordsInFileOrder) {
    ResetChart();
    AddTempoLine("001:120:1");
    AddTempoLine("005:180:1");
    EXPECT_EQ(UsedTempoCount(), 2);
    // The second line takes record 1 whatever its measure.
    EXPECT_EQ(tempoTable[1].measure, 5);
    EXPECT_EQ(tempoTable[1].bpm, 180);
}

TEST_F(PatternTest, TempoMinusOneMarksItsRecordFree) {
    ResetChart();
    AddTempoLine("001:120:1");
    // -1 marks the record it lands in free again, so the count stays 1 and the next line reuses
    // record 1, where "01" puts the position at 2.
    AddTempoLine("002:-1:1");
    EXPECT_EQ(UsedTempoCount(), 1);
    AddTempoLine("003:90:01");
    EXPECT_EQ(UsedTempoCount(), 2);
    EXPECT_EQ(tempoTable[1].measure, 3);
    EXPECT_EQ(tempoTable[1].bpm, 90);
    EXPECT_EQ(tempoTable[1].position, 2);
}

TEST_F(PatternTest, TempoLinesBeyondTheTableAreIgnored) {
    ResetChart();
    for (int i = 1; i <= 300; ++i) AddTempoLine(std::to_string(i) + ":" + std::to_string(100 + i) + ":1");
    EXPECT_EQ(UsedTempoCount(), kTempoCount);
    EXPECT_EQ(tempoTable[255].measure, 256);
    EXPECT_EQ(tempoTable[255].bpm, 356);
    // The "bpm" key still writes record 0 of a full table.
    SetStartTempo(90);
    EXPECT_EQ(tempoTable[0].bpm, 90);
    EXPECT_EQ(tempoTable[1].bpm, 102);
}

TEST_F(PatternTest, StartTempoWritesRecordZero) {
    ResetChart();
    tempoTable[0].timeMs = 11;
    tempoTable[0].scroll = 12;
    // The start tempo writes chartInfo.bpm and record 0 as measure 1, fieldLength 2, position 1,
    // the values a third field of "1" gives; time and scroll stay as set, and record 1 is then the
    // first free.
    SetStartTempo(140);
    EXPECT_EQ(chartInfo.bpm, 140);
    EXPECT_EQ(tempoTable[0].bpm, 140);
    EXPECT_EQ(tempoTable[0].measure, 1);
    EXPECT_EQ(tempoTable[0].fieldLength, 2);
    EXPECT_EQ(tempoTable[0].position, 1);
    EXPECT_EQ(tempoTable[0].timeMs, 11);
    EXPECT_EQ(tempoTable[0].scroll, 12);
    EXPECT_EQ(FindFreeTempoSlot(), 1);
}

TEST_F(PatternTest, StartTempoAfterTempoLinesReplacesTheFirst) {
    ResetChart();
    AddTempoLine("003:150:0100");
    AddTempoLine("005:160:1");
    // Record 0 already holds the first tempo line, so the start tempo overwrites it in place
    // rather than taking a new record: the count stays 2, and measure 3 and position 2 become 1
    // and 1.
    SetStartTempo(100);
    EXPECT_EQ(UsedTempoCount(), 2);
    EXPECT_EQ(tempoTable[0].bpm, 100);
    EXPECT_EQ(tempoTable[0].measure, 1);
    EXPECT_EQ(tempoTable[0].position, 1);
    EXPECT_EQ(tempoTable[1].bpm, 160);
}

}  // namespace
