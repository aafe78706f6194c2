// Pattern files outside the format: each loads without harm, and what loads follows the rules.
#include <cmath>
#include <limits>
#include <random>

#include "pattern/chart_totals.h"
#include "pattern/pattern_load.h"
#include "pattern_test_support.h"

namespace {

// Before each test the base fixture's setup runs, then the handclap sound and two graphic files
// are placed in the fake file system, so any lookup of those paths during a load finds a file.
class BadInputTest : public PatternTest {
protected:
    void SetUp() override {
        PatternTest::SetUp();
        fake::SetFile("./resource/sound/handclap.wav", "RIFF");
        fake::SetFile("_graphic/_null.png", "png");
        fake::SetFile("_graphic/header.png", "png");
    }

    // What every load must leave, whatever the file held.
    static void ExpectSoundModel() {
        // used walks the leading run of taken slots and stops at the first free one or at
        // kNoteCount; each taken note must have a one-character kind, lane 1 to 4, division at
        // least 2 and position 1 to division, e.g. "1000" gives division 4 and position 1.
        int used = 0;
        while (used < kNoteCount && !IsFreeNote(notes[used])) {
            const Note& n = notes[used];
            ASSERT_EQ(n.kind.size(), 1u) << used;
            ASSERT_GE(n.lane, 1) << used;
            ASSERT_LE(n.lane, 4) << used;
            ASSERT_GE(n.division, 2) << used;
            ASSERT_GE(n.position, 1) << used;
            ASSERT_LE(n.position, n.division) << used;
            ++used;
        }
        // Every slot from the first free one on must also be free, so the taken notes form one
        // unbroken run from slot 0.
        for (int i = used; i < kNoteCount; ++i) ASSERT_TRUE(IsFreeNote(notes[i])) << "gap at " << i;
        EXPECT_TRUE(std::isfinite(chartInfo.measureScale));
        EXPECT_GT(chartInfo.measureScale, 0.0);
        EXPECT_TRUE(std::isfinite(chartInfo.bpm));
        EXPECT_TRUE(std::isfinite(chartInfo.offset));
        EXPECT_TRUE(std::isfinite(chartInfo.bgaOffset));
        // The max score is checked against ScoreForCombo of the max combo, so the two must agree
        // after every load.
        EXPECT_EQ(chartInfo.maxScore, ScoreForCombo(chartInfo.maxCombo));
        // Record 0 is in force from the start and is always finite; later records are finite or
        // never reached (+inf), never NaN.
        int tempos = UsedTempoCount();
        // Skipped when no record is used: a "#bpm" of -1 leaves the table empty, as
        // FirstTempoMinusOneLeavesNoTempo shows.
        if (tempos > 0) {
            EXPECT_TRUE(std::isfinite(tempoTable[0].timeMs));
            EXPECT_TRUE(std::isfinite(tempoTable[0].scroll));
        }
        for (int k = 0; k < tempos; ++k) {
            EXPECT_TRUE(std::isfinite(tempoTable[k].bpm)) << k;
            // isnan rather than isfinite, because records past a tempo-0 stop hold +inf, as
            // TempoZeroAndMinusOne shows.
            EXPECT_FALSE(std::isnan(tempoTable[k].timeMs)) << k;
            EXPECT_FALSE(std::isnan(tempoTable[k].scroll)) << k;
        }
    }
};

TEST_F(BadInputTest, RandomBytes) {
    // A fixed seed gives every run the same 20 files, so a failing round repeats.
    std::mt19937 random(20261214);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(64 * 1024, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        // Seed some pieces of real syntax so that the readers act on them.
        for (int i = 0; i < 400; ++i) {
            static const char* pieces[] = {"\r\n#p:", "\r\n#b:", "\r\n#bpm:", "\r\n#measure:",   "\r\n#title:",
                                           ":",       ";",       "\r\n#bga:", "\r\n#background:"};
            std::string piece = pieces[random() % 9];
            // The start is drawn below size − 16 and the longest piece, "\r\n#background:", is 14
            // bytes, so each piece fits inside the buffer and the buffer stays at 64 KiB.
            bytes.replace(random() % (bytes.size() - 16), piece.size(), piece);
        }
        SetPattern("random.ksq", bytes);
        LoadPattern("random.ksq");
        ExpectSoundModel();
        // The same bytes go through the reload path as well, which must keep the same rules.
        ReloadPatternData("random.ksq");
        ExpectSoundModel();
    }
}

TEST_F(BadInputTest, TenMegabyteFile) {
    std::string bytes;
    // Each note-and-tempo pair is 251 + 17 = 268 bytes, so about 39,000 pairs are appended; the
    // 300 spare bytes cover the last pair crossing the 10 MiB mark without regrowth.
    bytes.reserve(10 * 1024 * 1024 + 300);
    bytes += "#bpm:150\r\n";
    const std::string note = "#p:001:1:" + std::string(240, '1') + "\r\n";
    const std::string tempo = "#b:002:130:0001\r\n";
    while (bytes.size() < 10 * 1024 * 1024) {
        // Each note line holds 240 notes, so the 2000-note pool is full after the ninth line and
        // the rest must be dropped.
        bytes += note;
        bytes += tempo;
    }
    SetPattern("big.ksq", bytes);
    LoadPattern("big.ksq");
    ExpectSoundModel();
    EXPECT_EQ(UsedNoteCount(), kNoteCount);
    EXPECT_EQ(UsedTempoCount(), kTempoCount);
    EXPECT_EQ(chartInfo.bpm, 150);
    EXPECT_EQ(chartInfo.maxCombo, kNoteCount);
}

TEST_F(BadInputTest, FiveThousandNotesKeepTheFirst2000) {
    std::string text = "#bpm:120\r\n";
    for (int m = 1; m <= 625; ++m) {
        char line[64];
        // Line m has measure m and lane (m % 4) + 1 with eight notes: 625 × 8 = 5000 notes; 2000 /
        // 8 = 250 lines fit, so the last note kept is position 8 of measure 250.
        std::snprintf(line, sizeof line, "#p:%03d:%d:11111111\r\n", m % 1000, (m % 4) + 1);
        text += line;
    }
    SetPattern("many.ksq", text);
    LoadPattern("many.ksq");
    ExpectSoundModel();
    ASSERT_EQ(UsedNoteCount(), kNoteCount);
    // The 2000th note of the file is the last of measure 250.
    EXPECT_EQ(notes[1999].measure, 250);
    EXPECT_EQ(notes[1999].position, 8);
    EXPECT_EQ(chartInfo.maxCombo, kNoteCount);
}

TEST_F(BadInputTest, ThousandTempoLinesKeepTheFirst256) {
    std::string text;
    // Line i has measure i + 1 and tempo 60 + i; with no "#bpm" line the first tempo line takes
    // record 0, and chartInfo.bpm comes out as its 60.
    for (int i = 0; i < 1000; ++i) text += "#b:" + std::to_string(i + 1) + ":" + std::to_string(60 + i) + ":1\r\n";
    SetPattern("tempos.ksq", text);
    LoadPattern("tempos.ksq");
    ExpectSoundModel();
    ASSERT_EQ(UsedTempoCount(), kTempoCount);
    EXPECT_EQ(tempoTable[255].bpm, 60 + 255);
    EXPECT_EQ(chartInfo.bpm, 60);
    // Each record starts one measure after the previous one at a positive tempo, so start times
    // must rise strictly.
    for (int k = 1; k < kTempoCount; ++k) {
        ASSERT_TRUE(std::isfinite(tempoTable[k].timeMs)) << k;
        ASSERT_GT(tempoTable[k].timeMs, tempoTable[k - 1].timeMs) << k;
    }
}

TEST_F(BadInputTest, SmallBadLines) {
    SetPattern("bad.ksq", CrLf({"#bpm:120", "#p:001:1:1", "#p:001:0:1111", "#p:001:9:1111", "#p:abc:2:10",
                                "#p:001:3:-0-", "#p", "#b", "#p:", "#b:", "#:", "#", ":", ";;;", "#p:002:4:11"}));
    LoadPattern("bad.ksq");
    ExpectSoundModel();
    // One-character sequence and lanes 0 and 9 make nothing; measure "abc" reads as 0.
    ASSERT_EQ(UsedNoteCount(), 3);
    EXPECT_EQ(notes[0].measure, 0);
    EXPECT_EQ(notes[0].lane, 2);
    // "abc" reads as measure 0, one whole measure before measure 1, so the tick is 1440 × (0 − 1)
    // = −1440.
    EXPECT_EQ(notes[0].tick, -1440);
    EXPECT_EQ(notes[1].measure, 2);
    // "#p:002:4:11" gives two notes from the measure start at 1440; the second lies one measure
    // length later, at 2880.
    EXPECT_EQ(notes[2].tick, 2880);
    // "#b" and "#b:" each took a record: bpm 0 at measure 0 ("#b" reads its own text).
    EXPECT_EQ(UsedTempoCount(), 3);
}

TEST_F(BadInputTest, TempoZeroAndMinusOne) {
    SetPattern("t.ksq", CrLf({"#bpm:120", "#b:003:0:1", "#b:004:-1:1", "#b:005:90:1", "#p:006:1:11"}));
    LoadPattern("t.ksq");
    ExpectSoundModel();
    // The -1 record was free again and taken by the next line.
    ASSERT_EQ(UsedTempoCount(), 3);
    EXPECT_EQ(tempoTable[1].bpm, 0);
    EXPECT_EQ(tempoTable[2].bpm, 90);
    EXPECT_EQ(tempoTable[2].measure, 5);
    // Record 1 starts at measure 3: two measures at 120 bpm take 2 × 2000 = 4000 ms and 2 × 1440 =
    // 2880 ticks of scroll.
    EXPECT_DOUBLE_EQ(tempoTable[1].timeMs, 4000);
    EXPECT_DOUBLE_EQ(tempoTable[1].scroll, 2880);
    // Past a stop at tempo 0 nothing is ever reached.
    EXPECT_EQ(tempoTable[2].timeMs, std::numeric_limits<double>::infinity());
    EXPECT_EQ(tempoTable[2].scroll, std::numeric_limits<double>::infinity());
}

TEST_F(BadInputTest, StartTempoZero) {
    SetPattern("t.ksq", CrLf({"#bpm:0", "#b:002:120:1"}));
    LoadPattern("t.ksq");
    ExpectSoundModel();
    // A start tempo of 0 is kept, and record 0 still begins at time 0 and scroll 0.
    EXPECT_EQ(chartInfo.bpm, 0);
    EXPECT_EQ(tempoTable[0].timeMs, 0);
    EXPECT_EQ(tempoTable[0].scroll, 0);
}

TEST_F(BadInputTest, FirstTempoMinusOneLeavesNoTempo) {
    SetPattern("t.ksq", CrLf({"#bpm:-1", "#p:001:1:11"}));
    LoadPattern("t.ksq");
    ExpectSoundModel();
    // -1 is the free marker of a tempo record, so writing it into record 0 leaves no record in use
    // while chartInfo.bpm holds -1.
    EXPECT_EQ(chartInfo.bpm, -1.0);
    EXPECT_EQ(UsedTempoCount(), 0);
    EXPECT_EQ(chartInfo.maxCombo, 2);
}

TEST_F(BadInputTest, NonFiniteNumbersReadAsZero) {
    SetPattern("n.ksq",
               CrLf({"#bpm:nan", "#offset:inf", "#bgaoffset:-inf", "#measure:nan", "#b:nan:1e999:1", "#level:1e99"}));
    LoadPattern("n.ksq");
    ExpectSoundModel();
    // Each non-finite number reads as 0; "1e999" overflows a double to infinity and so reads as 0
    // too. The "#bpm" line takes record 0, putting the tempo line in record 1, and the measure
    // scale ends at 1.0 rather than 0.
    EXPECT_EQ(chartInfo.bpm, 0);
    EXPECT_EQ(chartInfo.offset, 0);
    EXPECT_EQ(chartInfo.bgaOffset, 0);
    EXPECT_EQ(chartInfo.measureScale, 1.0);
    EXPECT_EQ(tempoTable[1].measure, 0);
    EXPECT_EQ(tempoTable[1].bpm, 0);
    EXPECT_EQ(chartInfo.level, 1);  // atoi reads the "1" of "1e99"
}

TEST_F(BadInputTest, ExtremeButFiniteNumbers) {
    SetPattern("x.ksq", CrLf({"#bpm:1e-300", "#measure:1e300", "#b:1e300:120:1", "#b:002:1e300:1", "#p:001:1:200000003",
                              "#p:001:2:G00000g00"}));
    LoadPattern("x.ksq");
    ExpectSoundModel();
    // Huge but finite values are kept as written; beyond this, only the rules of ExpectSoundModel
    // are checked.
    EXPECT_EQ(chartInfo.measureScale, 1e300);
}

}  // namespace
