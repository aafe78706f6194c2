// A whole playback, frame by frame in the frame loop's order through the fake clock, ends at the
// maximum combo the header shows, claps once per note that is first reached and leaves nothing
// running.
#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "play/background_spans.h"
#include "play/note_layout.h"
#include "play/reached_notes.h"
#include "tests/unit/play/play_test_support.h"

namespace {

struct PlaybackResult {
    int combo = 0;
    std::vector<std::string> claps;            // the voices clapped, in order
    std::vector<std::pair<int, int>> flashes;  // (note, type) of every flash spawned, sorted
    bool spansLeftRunning = false;
};

std::vector<std::pair<int, int>>* flashesSeen = nullptr;
void SeeFlash(int note, int type) {
    if (flashesSeen != nullptr) flashesSeen->emplace_back(note, type);
}

// How many milliseconds each frame of a playback advances the clock, by frame number.
using FramePattern = std::function<int(int frame)>;

struct NamedPattern {
    const char* name;
    FramePattern pattern;
};

// Fixed, short, long, alternating and irregular frames.
std::vector<NamedPattern> FramePatterns() {
    return {{"16 ms", [](int) { return 16; }},
            {"7 ms", [](int) { return 7; }},
            {"2 ms", [](int) { return 2; }},
            {"100 ms", [](int) { return 100; }},
            {"5/29 ms", [](int frame) { return frame % 2 == 0 ? 5 : 29; }},
            {"irregular", [](int frame) {
                 // A fixed walk through stalls, bursts and frames that do not move the clock.
                 const unsigned h = static_cast<unsigned>(frame) * 2654435761u;
                 const int kinds[] = {0, 1, 3, 8, 16, 17, 33, 70, 250};
                 return kinds[(h >> 13) % 9];
             }}};
}

// What the frame loop does from the play command on, the frames advancing the clock by
// `frameMs`, until every note has passed or `maxFrames` have run.
PlaybackResult PlayThrough(const FramePattern& frameMs, int maxFrames = 1000000) {
    int lastTick = 0;
    for (int i = 0; i < UsedNotes(); ++i) lastTick = std::max(lastTick, notes[i].tick);
    PlaybackResult result;
    flashesSeen = &result.flashes;
    SetFlashObserver(SeeFlash);
    screenMode = Play;
    leadInSeconds = 0.05;  // the lead-in reaches nothing; a short one keeps the test quick
    StartClock();
    RewindNotes();
    playing = 1;
    DrawFrame();
    ProcessReachedNotes();
    for (int frame = 0; frame < maxFrames && scrollTick <= lastTick + 1440; ++frame) {
        fake::ClearCalls();
        fake::AdvanceClock(frameMs(frame));
        UpdateClock();
        currentMeasure = clockMeasure;
        DrawFrame();
        ProcessReachedNotes();
        for (const fake::Call& call : fake::Calls()) {
            if (call.name != "StartSoundPlayback") continue;
            for (SoundHandle voice : handclapSounds) {
                if (call.args[0] == std::to_string(voice)) result.claps.push_back(call.args[0]);
            }
        }
    }
    SetFlashObserver(nullptr);
    flashesSeen = nullptr;
    std::sort(result.flashes.begin(), result.flashes.end());
    result.combo = comboState.count;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        result.spansLeftRunning |= upperLaneHolds[lane].active || lowerLaneHolds[lane].active;
    }
    result.spansLeftRunning |= dragStates[0].active || dragStates[1].active || AnyBackgroundSpan();
    return result;
}

PlaybackResult PlayThrough(int frameMs, int maxFrames = 1000000) {
    return PlayThrough([frameMs](int) { return frameMs; }, maxFrames);
}

// Notes that clap when first reached: all but the ends, breaks and resumes marked before
// playback, and the repeat ends that close a long repeat resume (the first "s" or "6" after it).
int ClappingNotes() {
    int n = 0;
    for (int i = 0; i < UsedNotes(); ++i) {
        const char kind = KindOf(notes[i]);
        if (kind == '3' || kind == 'X' || kind == 'x' || kind == 's' || kind == 'g') continue;
        if (kind == '6') {
            bool closesResume = false;
            for (int j = 0; j < i && !closesResume; ++j) {
                if (!IsKind(notes[j], 'S')) continue;
                int k = j + 1;
                while (k < UsedNotes() && !IsKind(notes[k], 's') && !IsKind(notes[k], '6')) ++k;
                closesResume = k == i;
            }
            if (closesResume) continue;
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
std::vector<std::string> RandomChart(unsigned seed, int measures = 40,
                                     std::vector<std::string> lines = {"bpm:150", "b:009:90:01", "b:017:200:1"}) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int lengths[] = {5, 7, 8, 9, 13, 17};
    const char singles[] = "14567abcdefzABCDEFZ";
    std::string carry[5];  // the resume a lane's next line must begin with, if any
    for (int measure = 1; measure <= measures; ++measure) {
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
                } else if (end == n - 1 && measure < measures && pick(2) == 0) {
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

// Note lines with any character anywhere: ends before or without starts, spans across lanes
// and measures, several lines for one lane and measure, characters of no kind.
std::vector<std::string> MalformedChart(std::mt19937& rng, int measures, std::vector<std::string> lines) {
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int lengths[] = {2, 3, 5, 8, 9, 13, 17, 49};
    const std::string characters = "0000000000001234567aZ23xXRsS6Gg89 ?";
    const int count = 1 + pick(3 * measures);
    for (int line = 0; line < count; ++line) {
        const int n = lengths[pick(8)];
        std::string seq;
        for (int k = 0; k < n; ++k)
            seq += characters[static_cast<std::size_t>(pick(static_cast<int>(characters.size())))];
        char head[16];
        std::snprintf(head, sizeof head, "p:%03d:%d:", pick(measures + 1), 1 + pick(4));
        lines.push_back(head + seq);
    }
    return lines;
}

// A short chart at a tempo and measure scale of the seed's choosing, well-formed or not.
std::vector<std::string> SmallRandomChart(unsigned seed, bool wellFormed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* tempos[] = {"bpm:90", "bpm:150", "bpm:240", "bpm:1000", "bpm:20000"};
    const char* scales[] = {"major:1", "major:0.5", "major:0.75", "major:2"};
    std::vector<std::string> header = {tempos[pick(5)], scales[pick(4)]};
    if (pick(3) == 0)
        header.push_back("b:002:" + std::to_string(60 + pick(400)) + ":0" + std::string(1 + pick(3), '0') + "1");
    const int measures = 2 + pick(3);
    if (wellFormed) return RandomChart(rng(), measures, header);
    return MalformedChart(rng, measures, header);
}

class FullPlaybackTest : public PlayTest, public ::testing::WithParamInterface<ChartCase> {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        fake::SetClock(5000);
    }

    // At every frame pattern: the combo ends at the maximum, the same notes clap and flash, and
    // nothing runs on.
    void ExpectPlaybackEndsAtMaxCombo(const std::string& what) {
        std::optional<PlaybackResult> first;
        for (const NamedPattern& frames : FramePatterns()) {
            const PlaybackResult result = PlayThrough(frames.pattern);
            const std::string where = what + " at " + frames.name;
            EXPECT_EQ(result.combo, chartInfo.maxCombo) << where;
            EXPECT_EQ(static_cast<int>(result.claps.size()), ClappingNotes()) << where;
            EXPECT_FALSE(result.spansLeftRunning) << where;
            if (first) {
                EXPECT_EQ(result.claps, first->claps) << where;
                EXPECT_EQ(result.flashes, first->flashes) << where;
            } else {
                first = result;
            }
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
    optBomb = 1;
    optHandclap = 1;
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
        // A span start reached in a frame whose clock has crossed the barline already.
        ChartCase{"HoldStartJustBeforeTheBarline",
                  {"bpm:200", "measure:0.5", "p:001:1:" + std::string(47, '0') + "23"}},
        // Whole measures pass within one frame.
        ChartCase{"MeasuresPassWithinAFrame",
                  {"bpm:20000", "p:001:1:20003", "p:001:2:R00006", "p:002:1:G00g0", "p:002:2:2000x", "p:003:2:X003",
                   "p:003:3:R000s", "p:004:3:S0006"}},
        // Charts that pair their ends in ways the format does not intend: the playback plays the
        // pairs the totals count.
        ChartCase{"HoldEndInTheNextMeasure", {"bpm:120", "p:001:1:2000", "p:002:1:0030"}},
        ChartCase{"HoldEndInAnotherLane", {"bpm:120", "p:001:1:2000", "p:001:2:0030"}},
        ChartCase{"RepeatEndInsideAHold", {"bpm:120", "p:001:1:20603000"}},
        ChartCase{"HoldFollowedOnlyByALongRepeatBreak", {"bpm:120", "p:001:1:20s0"}},
        ChartCase{"TwoHoldStartsOneEnd", {"bpm:120", "p:001:1:22000300"}},
        ChartCase{"CharactersOfNoKind", {"bpm:120", "p:001:1:1890", "p:001:2:0 ?0"}},
        ChartCase{"TwoLinesForOneLaneAndMeasure", {"bpm:120", "p:001:1:2003", "p:001:1:R006"}},
        ChartCase{"DragEndEarlierInTime", {"bpm:120", "p:001:1:0000000G00000000", "p:001:2:0g00"}},
        ChartCase{"DragEndLineBeforeItsStart", {"bpm:150", "p:001:1:0g", "p:001:1:0G"}},
        ChartCase{"HoldEndEarlierInTime", {"bpm:120", "p:001:1:0200", "p:001:1:3000"}},
        ChartCase{"HoldEndOnAnEarlierStepOfALaterLine", {"bpm:120", "p:001:1:00002", "p:002:1:30000"}},
        ChartCase{"LongRepeatResumeAfterItsRepeatEnd", {"bpm:120", "p:002:1:0000S", "p:002:1:06000"}},
        ChartCase{"TwoResumesOneRepeatEnd", {"bpm:120", "p:001:1:R00s", "p:002:1:S0S06"}},
        // The drawing pairs the first drag end at or after the start's tick; the totals and the
        // playback the first that passes the position test on the start's grid.
        ChartCase{"DragPairsAsTheTotals", {"bpm:120", "p:001:1:00G00", "p:001:2:0000g0000", "p:001:3:00000000g"}},
        ChartCase{"ThreeDragsAtOnce", {"bpm:120", "p:001:1:GGG000000", "p:001:2:0000000000000ggg"}},
        ChartCase{"Random", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random short charts, as the format intends them and not, end alike at every frame pattern.
TEST_F(FullPlaybackTest, RandomChartsEndAlikeAtEveryFramePattern) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        for (bool wellFormed : {true, false}) {
            const std::vector<std::string> lines = SmallRandomChart(seed, wellFormed);
            std::string bytes;
            std::string shown;
            for (const std::string& line : lines) {
                bytes += "~" + line + "\r\n";
                shown += " " + line;
            }
            fake::SetFile("./patterns/r.ksq", bytes);
            LoadPattern("r.ksq");
            optBomb = 1;
            optHandclap = 1;
            ASSERT_GE(chartInfo.maxCombo, 0) << shown;
            ExpectPlaybackEndsAtMaxCombo("chart" + shown);
            if (HasFailure()) return;
        }
    }
}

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
