// A whole playback, frame by frame in the frame loop's order through the fake clock, ends at the
// maximum combo the header shows, claps once per note that is first reached and leaves nothing
// running.
#include <fstream>
#include <random>
#include <sstream>

#include "play/note_layout.h"
#include "play/reached_notes.h"
#include "tests/unit/play/play_test_support.h"

namespace {

struct PlaybackResult {
    int combo = 0;
    int claps = 0;
    bool spansLeftRunning = false;
};

// What the frame loop does from the play command on, `frameMs` apart, until every note has
// passed or `maxFrames` have run.
PlaybackResult PlayThrough(int frameMs, int maxFrames = 1000000) {
    int lastTick = 0;
    for (int i = 0; i < UsedNotes(); ++i) lastTick = std::max(lastTick, notes[i].tick);
    screenMode = Play;
    StartClock();
    RewindNotes();
    playing = 1;
    DrawFrame();
    ProcessReachedNotes();
    PlaybackResult result;
    for (int frame = 0; frame < maxFrames && scrollTick <= lastTick + 1440; ++frame) {
        fake::ClearCalls();
        fake::AdvanceClock(frameMs);
        UpdateClock();
        currentMeasure = clockMeasure;
        DrawFrame();
        ProcessReachedNotes();
        for (const fake::Call& call : fake::Calls()) {
            if (call.name != "StartSoundPlayback") continue;
            for (SoundHandle voice : handclapSounds) result.claps += call.args[0] == std::to_string(voice);
        }
    }
    result.combo = comboState.count;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        result.spansLeftRunning |= upperLaneHolds[lane].active || lowerLaneHolds[lane].active;
    }
    result.spansLeftRunning |= dragStates[0].active || dragStates[1].active;
    return result;
}

// Notes that clap when first reached: all but the ends, breaks and resumes marked before
// playback, and the repeat end that closes a long repeat resume.
int ClappingNotes() {
    int n = 0;
    for (int i = 0; i < UsedNotes(); ++i) {
        const char kind = KindOf(notes[i]);
        if (kind == '3' || kind == 'X' || kind == 'x' || kind == 's' || kind == 'g') continue;
        if (kind == '6') {
            int j = i - 1;
            while (j >= 0 && !IsKind(notes[j], 'S') && !IsKind(notes[j], 's') && !IsKind(notes[j], '6')) --j;
            if (j >= 0 && IsKind(notes[j], 'S')) continue;
        }
        ++n;
    }
    return n;
}

struct ChartCase {
    const char* name;
    std::vector<std::string> lines;
};

void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.name; }

// A chart of a few hundred notes of every kind: each lane of each measure holds one line, whose
// spans end in it or go on into the same lane of the next measure.
std::vector<std::string> RandomChart(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int lengths[] = {5, 7, 8, 9, 13, 17};
    const char singles[] = "14567abcdefzABCDEFZ";
    std::vector<std::string> lines = {"bpm:150", "b:009:90:01", "b:017:200:1"};
    std::string carry[5];  // the resume a lane's next line must begin with, if any
    for (int measure = 1; measure <= 40; ++measure) {
        for (int lane = 1; lane <= 4; ++lane) {
            const int n = lengths[pick(6)];
            std::string seq(static_cast<std::size_t>(n), '0');
            int from = 0;
            char open = '\0';
            if (!carry[lane].empty()) {
                open = carry[lane][0];
                seq[0] = open;
                from = 1;
                carry[lane].clear();
            } else {
                const int type = pick(6);
                open = type == 1 ? '2' : type == 2 ? 'R' : type == 3 ? 'G' : '\0';
                if (type == 4) {  // a repeat
                    int k = pick(n - 2);
                    seq[static_cast<std::size_t>(k)] = '4';
                    for (++k; k < n - 1; k += 1 + pick(2)) seq[static_cast<std::size_t>(k)] = '5';
                    seq[static_cast<std::size_t>(n - 1)] = '6';
                    open = '\0';
                    from = n;
                } else if (open != '\0') {
                    from = pick(n - 1);
                    seq[static_cast<std::size_t>(from)] = open;
                    ++from;
                }
            }
            if (open == '\0') {
                for (int k = from; k < n; ++k) {
                    if (pick(3) == 0) seq[static_cast<std::size_t>(k)] = singles[pick(19)];
                }
            } else {
                const bool hold = open == '2' || open == 'X';
                const bool repeat = open == 'R' || open == 'S';
                const int end = from + pick(n - from);
                if (!hold && !repeat) {
                    seq[static_cast<std::size_t>(end)] = 'g';
                } else if (end == n - 1 && measure < 40 && pick(2) == 0) {
                    seq[static_cast<std::size_t>(end)] = hold ? 'x' : 's';
                    carry[lane] = hold ? "X" : "S";
                } else {
                    seq[static_cast<std::size_t>(end)] = hold ? (pick(3) == 0 ? 'x' : '3') : (pick(2) == 0 ? 's' : '6');
                }
            }
            char head[16];
            std::snprintf(head, sizeof head, "p:%03d:%d:", measure, lane);
            lines.push_back(head + seq);
        }
    }
    return lines;
}

class FullPlaybackTest : public PlayTest, public ::testing::WithParamInterface<ChartCase> {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        fake::SetClock(5000);
    }

    void ExpectPlaybackEndsAtMaxCombo(const char* what) {
        for (int frameMs : {16, 7}) {
            const PlaybackResult result = PlayThrough(frameMs);
            EXPECT_EQ(result.combo, chartInfo.maxCombo) << what << " at " << frameMs << " ms";
            EXPECT_EQ(result.claps, ClappingNotes()) << what << " at " << frameMs << " ms";
            EXPECT_FALSE(result.spansLeftRunning) << what << " at " << frameMs << " ms";
            StopPlaybackForTest();
        }
    }

    static void StopPlaybackForTest() { playing = 0; }
};

TEST_P(FullPlaybackTest, EndsAtMaxCombo) {
    std::vector<std::string> lines = GetParam().lines;
    if (lines.empty()) lines = RandomChart(20261214);
    std::string bytes;
    for (const std::string& line : lines) bytes += "~" + line + "\r\n";
    fake::SetFile("./patterns/full.ksq", bytes);
    LoadPattern("full.ksq");
    if (GetParam().lines.empty()) {
        ASSERT_GT(UsedNotes(), 300);
        for (char kind : std::string("1234567abcdefzABCDEFZGgRsSxX")) ASSERT_GE(NoteIndex(kind), 0) << kind;
    }
    ExpectPlaybackEndsAtMaxCombo(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, FullPlaybackTest,
    ::testing::Values(
        ChartCase{"Singles", {"bpm:120", "p:001:1:14567000", "p:001:2:7abcdefz0", "p:002:3:ABCDEFZ01"}},
        ChartCase{"LongRepeatClosedByRepeatEnd", {"bpm:120", "p:001:1:R00000006"}},
        ChartCase{"LongRepeatToRepeatEndMidLine", {"bpm:120", "p:001:1:R00060000"}},
        ChartCase{"Drag720", {"bpm:120", "p:001:1:G000g0000"}}, ChartCase{"Drag1440", {"bpm:120", "p:001:1:G0000000g"}},
        ChartCase{"DragAcrossLanes", {"bpm:120", "p:002:1:G0000", "p:002:3:000g0"}},
        ChartCase{"HoldToLastCharacterOfEight", {"bpm:120", "p:001:1:20000003"}},
        ChartCase{"LongRepeatToLastOfEight", {"bpm:120", "p:001:2:R000000s", "p:002:2:R000006"}},
        ChartCase{"HoldAcrossMeasures", {"bpm:120", "p:001:1:2000000x", "p:002:1:X0000000x", "p:003:1:X0003"}},
        ChartCase{"LongRepeatAcrossMeasures",
                  {"bpm:120", "p:001:3:0R00000000000000s", "p:002:3:S000000s", "p:003:3:S0006"}},
        ChartCase{"RepeatsAndHolds", {"bpm:132", "p:001:1:4050506", "p:001:2:2030", "p:002:4:0002000003"}},
        ChartCase{"MeasureScaleTwo", {"bpm:120", "major:2", "p:001:1:2000300", "p:001:2:R0000006", "p:002:1:G00g0"}},
        ChartCase{"MeasureScaleThreeQuarters",
                  {"bpm:120", "major:0.75", "p:001:1:2000x", "p:002:1:X0300", "p:002:2:R0s0"}},
        ChartCase{"LongRepeatAndEndOnOneStep", {"bpm:120", "p:001:1:R6" + std::string(38, '0')}},
        ChartCase{"HoldAndBreakOnOneStep", {"bpm:120", "p:001:1:" + std::string(38, '0') + "2x", "p:002:1:X003"}},
        ChartCase{"StartsWithoutEnds", {"bpm:120", "p:001:1:20000", "p:001:2:R0000", "p:001:3:G0000", "p:002:1:1"}},
        ChartCase{"TempoChanges", {"bpm:100", "b:002:200:1", "b:003:60:01", "p:001:1:20003", "p:003:2:R0000s"}},
        ChartCase{"Random", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Measure scales far outside any chart play without an undefined conversion (checked under the
// sanitizer build). Under the huge ones a measure never passes; the tiny one passes the whole
// chart in a frame and still ends at the maximum.
TEST_F(FullPlaybackTest, ExtremeMeasureScalesPlayThrough) {
    for (const char* scale : {"1e308", "1e20", "1e-300"}) {
        fake::SetFile("./patterns/x.ksq", std::string("~bpm:120\r\n~major:") + scale +
                                              "\r\n~p:001:1:20003\r\n~p:001:2:G0g00\r\n~p:001:3:R0006\r\n");
        LoadPattern("x.ksq");
        const PlaybackResult result = PlayThrough(16, 600);
        EXPECT_GT(result.combo, 0) << scale;
        if (std::string(scale) == "1e-300") {
            EXPECT_FALSE(result.spansLeftRunning);
            EXPECT_EQ(result.combo, chartInfo.maxCombo);
        }
        playing = 0;
    }
}

class DemoPlaybackTest : public FullPlaybackTest {};

TEST_F(DemoPlaybackTest, DemoEndsAtItsMaximumCombo) {
    std::ifstream in(std::string(SORVIK_TEST_DATA) + "/../../data/patterns/lanes_of_light.ksq", std::ios::binary);
    std::stringstream chart;
    chart << in.rdbuf();
    ASSERT_FALSE(chart.str().empty());
    fake::SetFile("./patterns/lanes_of_light.ksq", chart.str());
    LoadPattern("lanes_of_light.ksq");
    ASSERT_EQ(chartInfo.maxCombo, 766);
    ExpectPlaybackEndsAtMaxCombo("demo");
}

}  // namespace
