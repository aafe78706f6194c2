/*
 * Tests the play view's start, stop and seek controls: Space, Ctrl+Space from a chosen measure,
 * the measure and offset keys, and Esc. SetUp leaves a Play screen with empty note and tempo
 * tables, a loaded sound and the fake clock at 100000 ms. Tempo and AddNote fill single slots, and
 * Movie loads a fake video as the pattern's background. The expected times and sample positions
 * follow from the tempo records and 44100 samples a second, worked out in each test.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/play_control.h"
#include "play/playback_reset.h"
#include "tests/unit/app/key_frames.h"
#include "tests/unit/app/unit_reset.h"

namespace {

using Texts = std::vector<std::string>;

class PlayControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        SetStateDefaults();
        screenMode = Play;
        // Kind "-" and bpm -1 are the values that leave slots empty; each test then fills only the
        // slots it needs.
        for (Note& n : notes) n.kind = "-";
        for (TempoChange& t : tempoTable) t.bpm = -1.0;
        chartInfo.measureScale = 1.0;
        fake::SetFile("patterns/song.ogg", "music");
        // The handle is kept so a stop can be matched against StopSoundPlayback's text.
        bgmSound = LoadSoundFile("./patterns/song.ogg", 3, -1);
        fake::SetClock(100000);
    }

    static void Tempo(int i, double bpm, double measure, double timeMs, double scroll) {
        // Fields in order are bpm, start measure, two fixed values, start time in ms and scroll
        // position; each test passes measure, time and scroll that agree with each other.
        tempoTable[i] = TempoChange{bpm, measure, 2.0, 1.0, timeMs, scroll};
    }
    static void AddNote(int i, int tick) {
        notes[i].kind = "1";
        notes[i].tick = tick;
    }
    // Returns the movie's handle so calls on it can be matched; bgaPresent is set so the play code
    // treats the pattern as having a movie.
    static int Movie() {
        fake::SetFile("patterns/clip.ogv", "movie");
        fake::MarkAsMovie("patterns/clip.ogv");
        movieImage.handle = LoadImageFile("./patterns/clip.ogv", 0);
        chartInfo.bgaPresent = 1;
        return movieImage.handle;
    }
};

TEST_F(PlayControlTest, SpaceStartsFromTheTopAndStopsOnTheNextPress) {
    Tempo(0, 120, 1, 0, 0);
    EXPECT_EQ(Frame({key::Space}), 0);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(bgmStartSample, 0);
    EXPECT_EQ(scrollTick, -99999);
    Frame({key::Space});  // held: nothing
    EXPECT_EQ(playing, 1);
    Frame({});
    fake::ClearCalls();
    Frame({key::Space});
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(fake::CallTexts("StopSoundPlayback"), Texts{"StopSoundPlayback(" + std::to_string(bgmSound) + ")"});
    EXPECT_EQ(fake::CountCalls("PauseImageMovie"), 0);  // no movie in this pattern
}

TEST_F(PlayControlTest, StopPausesTheMovieWhenThePatternHasOne) {
    const int movie = Movie();
    playing = 1;
    bgmStarted = 1;
    movieStarted = 1;
    StopPlayback();
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(bgmStarted, 0);
    EXPECT_EQ(movieStarted, 0);
    EXPECT_EQ(fake::CallTexts("PauseImageMovie"), Texts{"PauseImageMovie(" + std::to_string(movie) + ",0)"});
}

// With autoStart set, Ctrl+Space at measure 0 ends with nothing playing and autoStart cleared.
TEST_F(PlayControlTest, AutomaticStartWithCtrlSpaceStartsThenStops) {
    Tempo(0, 120, 1, 0, 0);
    autoStart = 1;
    currentMeasure = 0;
    Frame({key::LeftControl, key::Space});
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(autoStart, 0);
}

TEST_F(PlayControlTest, AutomaticStartIgnoresTheHeldSpaceLatch) {
    Tempo(0, 120, 1, 0, 0);
    // The latch stands for Space held from an earlier frame; an automatic start plays anyway and
    // leaves the latch set.
    playKeyLatch = 1;
    autoStart = 1;
    Frame({key::Space});
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(playKeyLatch, 1);  // Space still held
}

// At 120 bpm a measure is 60/120 × 4 = 2 s, so measure 3 starts 4000 ms in: startTime is 100000 −
// 4000, and the sample 4 s × 44100 = 176400. Ticks run 1440 a measure from measure 1, giving 2880.
// Notes on or before that tick count as reached, and only the note on it is marked span-handled.
TEST_F(PlayControlTest, MidSongStartAtMeasureThreeOfASteadyChart) {
    Tempo(0, 120, 1, 0, 0);
    AddNote(0, 0);
    AddNote(1, 1440);
    AddNote(2, 2880);  // on the start point: pre-marked
    AddNote(3, 3000);
    currentMeasure = 3;
    Frame({key::LeftControl, key::Space});
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(startTime, 100000 - 4000);
    EXPECT_EQ(bgmStartSample, 176400);
    EXPECT_EQ(tempoIndex, 0);
    EXPECT_EQ(chartInfo.bpm, 120);
    EXPECT_EQ(statusMessage, "Play from Measure '3' / 2880 / 2880");
    EXPECT_EQ((std::vector<int>{notes[0].reached, notes[1].reached, notes[2].reached, notes[3].reached}),
              (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(notes[2].spanHandled, 1);
    EXPECT_EQ(notes[3].spanHandled, 0);
}

TEST_F(PlayControlTest, MidSongStartTakesTheTempoInForce) {
    Tempo(0, 120, 1, 0, 0);
    Tempo(1, 180, 10, 18000, 12960);
    chartInfo.offset = 0.5;
    currentMeasure = 20;
    PlayFromMeasure();
    EXPECT_EQ(tempoIndex, 1);
    EXPECT_EQ(chartInfo.bpm, 180);
    // 100000 − 500 for the 0.5 s offset − 18000 for the tempo's start − 10 measures of 4/3 s each
    // ≈ 68166.67 ms. The status tick is 12960 + 10 × 1440 = 27360.
    const double expected = 100000.0 - 0.5 * 1000 - 18000 - (20 - 10.0) * (60 / 180.0 * 4) * 1000 * 1.0;
    EXPECT_EQ(startTime, expected);
    EXPECT_EQ(statusMessage, "Play from Measure '20' / 27360 / 0");  // no note: slot 0's tick
}

// All 256 records start before measure 1000, so the last one, slot 255 with bpm 355, is the tempo
// in force.
TEST_F(PlayControlTest, FullTableBeforeTheStartUsesTheLastRecord) {
    for (int i = 0; i < 256; ++i) Tempo(i, 100 + i, 1 + i, 1000.0 * i, 10.0 * i);
    currentMeasure = 1000;
    PlayFromMeasure();
    EXPECT_EQ(tempoIndex, 255);
    EXPECT_EQ(chartInfo.bpm, 355);
}

// bgaOffset 1.5 s puts the movie's start 1500 ms in; the 4000 ms start point is past that, so the
// movie is seeked 2500 ms in and started.
TEST_F(PlayControlTest, MovieJoinsAMidSongStartWhenItIsDue) {
    const int movie = Movie();
    Tempo(0, 120, 1, 0, 0);
    currentMeasure = 3;  // e = 4000 ms
    chartInfo.bgaOffset = 1.5;
    PlayFromMeasure();
    EXPECT_EQ(movieStarted, 1);
    EXPECT_EQ(fake::CallTextsOf({"SeekImageMovie", "StartImageMovie"}),
              (Texts{"SeekImageMovie(" + std::to_string(movie) + ",2500)",
                     "StartImageMovie(" + std::to_string(movie) + ",1,0)"}));
}

TEST_F(PlayControlTest, MovieDueLaterStaysPaused) {
    Movie();
    Tempo(0, 120, 1, 0, 0);
    currentMeasure = 3;
    // A 60 s bgaOffset is not yet due at 4000 ms, so the movie gets no seek and no start.
    chartInfo.bgaOffset = 60;
    PlayFromMeasure();
    EXPECT_EQ(movieStarted, 0);
    EXPECT_EQ(fake::CountCalls("SeekImageMovie"), 0);
    EXPECT_EQ(fake::CountCalls("StartImageMovie"), 0);
}

TEST_F(PlayControlTest, StartMeasureOneOrLessOrNoTempoStartsFromTheTop) {
    // Measures 1, 0 and -4 all start from sample 0 and set no status message.
    for (int m : {1, 0, -4}) {
        Tempo(0, 120, 1, 0, 0);
        playing = 0;
        currentMeasure = m;
        statusMessage.clear();
        PlayFromMeasure();
        EXPECT_EQ(playing, 1);
        EXPECT_EQ(bgmStartSample, 0);
        EXPECT_EQ(statusMessage, "") << m;
    }
    tempoTable[0].bpm = -1.0;  // no tempo at all: no time for any measure
    playing = 0;
    currentMeasure = 5;
    PlayFromMeasure();
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(bgmStartSample, 0);
}

TEST_F(PlayControlTest, CtrlSpaceWhilePlayingStops) {
    Tempo(0, 120, 1, 0, 0);
    playing = 1;
    currentMeasure = 7;
    Frame({key::LeftControl, key::Space});
    EXPECT_EQ(playing, 0);
}

TEST_F(PlayControlTest, FarStartPointNeverOverflowsTheSamplePosition) {
    Tempo(0, 1, 1, 0, 0);  // one beat a minute: measure 1000 lies days into the song
    currentMeasure = 1000;
    PlayFromMeasure();
    EXPECT_EQ(playing, 1);
    EXPECT_GT(bgmStartSample, 0);
}

struct MeasureCase {
    const char* name;
    int from;
    std::vector<int> keys;
    int expected;
};

void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }

class MeasureCases : public PlayControlTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(MeasureCases, StepsTheStartMeasure) {
    const MeasureCase& c = GetParam();
    currentMeasure = c.from;
    fake::ClearKeys();
    for (int k : c.keys) fake::SetKey(k, true);
    HandleInput();
    EXPECT_EQ(currentMeasure, c.expected);
}

// F5 and F6 step by 2 and F7 and F8 by 1, clamped to 1 through 1000, but values already outside
// that range just step: 1500 − 1 = 1499 and −3 + 2 = −1. With Shift, F5 moves the offset instead,
// and with F5 and F8 held only F5 acts.
INSTANTIATE_TEST_SUITE_P(
    Play, MeasureCases,
    ::testing::Values(MeasureCase{"F5", 10, {key::F5}, 8}, MeasureCase{"F5ClampsAtOne", 2, {key::F5}, 1},
                      MeasureCase{"F6", 10, {key::F6}, 12}, MeasureCase{"F6ClampsAtThousand", 999, {key::F6}, 1000},
                      MeasureCase{"F7FromAbove", 1500, {key::F7}, 1499},
                      MeasureCase{"F6FromNegative", -3, {key::F6}, -1},
                      MeasureCase{"F8FromNegative", -3, {key::F8}, -2},
                      MeasureCase{"ShiftF7Steps", 10, {key::LeftShift, key::F7}, 9},
                      MeasureCase{"ShiftF5IsTheOffset", 10, {key::LeftShift, key::F5}, 10},
                      MeasureCase{"FirstKeyWins", 10, {key::F5, key::F8}, 8}),
    [](const ::testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.name); });

// While playing, F6 is ignored, even in the frame where Space stops playback, so the measure keys
// are read before the stop; the next press acts once and holding it does nothing.
TEST_F(PlayControlTest, StartMeasureKeysWaitWhilePlayingAndActAfterTheStop) {
    Tempo(0, 120, 1, 0, 0);
    playing = 1;
    currentMeasure = 10;
    Frame({key::F6});
    EXPECT_EQ(currentMeasure, 10);
    Frame({key::F6, key::Space});  // stops playback; the measure keys ran before it
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(currentMeasure, 10);
    Frame({key::F6});
    EXPECT_EQ(currentMeasure, 12);
    Frame({key::F6});
    EXPECT_EQ(currentMeasure, 12);
}

// Shift+F5 subtracts 0.02 and Shift+F6 adds it, once per press; releasing F5 while Shift stays
// down makes the next F5 a new press. Expected values repeat the same sums so that double rounding
// matches.
TEST_F(PlayControlTest, OffsetKeysStepByTwoHundredthsOncePerPress) {
    chartInfo.offset = 0.1;
    Frame({key::LeftShift, key::F5});
    EXPECT_EQ(chartInfo.offset, 0.1 - 0.02);
    EXPECT_EQ(statusMessage, "Change Offset (-0.02)");
    Frame({key::LeftShift, key::F5});
    EXPECT_EQ(chartInfo.offset, 0.1 - 0.02);
    Frame({key::LeftShift});
    Frame({key::LeftShift, key::F5, key::F6});  // F5 wins
    EXPECT_EQ(chartInfo.offset, 0.1 - 0.02 - 0.02);
    Frame({});
    Frame({key::LeftShift, key::F6});
    EXPECT_EQ(chartInfo.offset, 0.1 - 0.02 - 0.02 + 0.02);
    EXPECT_EQ(statusMessage, "Change Offset (+0.02)");
}

TEST_F(PlayControlTest, EscLeavesAtOnceAndReleasesTheNoteSheets) {
    // Sheet s, frame f gets handle 1000 + 16s + f; releases run frame 0 of all ten sheets, then
    // frame 1, so entry 10 is sheet 0's frame 1, and 160 releases in all.
    SpriteSheet* const* sheets = noteSheets;
    for (int s = 0; s < 10; ++s) {
        for (int f = 0; f < 16; ++f) sheets[s]->frames[f] = 1000 + s * 16 + f;
    }
    fake::ClearCalls();
    // Esc returns -2 at once: F1 and Space in the same frame have no effect.
    EXPECT_EQ(Frame({key::Escape, key::F1, key::Space}), -2);
    EXPECT_EQ(screenMode, Select);
    EXPECT_EQ(helpVisible, 0);  // later steps did not run
    EXPECT_EQ(playing, 0);
    const Texts releases = fake::CallTexts("ReleaseHandle");
    ASSERT_EQ(releases.size(), 160u);
    EXPECT_EQ(releases[0], "ReleaseHandle(1000,0)");
    EXPECT_EQ(releases[1], "ReleaseHandle(1016,0)");      // frame 0 of the next sheet
    EXPECT_EQ(releases[10], "ReleaseHandle(1001,0)");     // then frame 1 of the first
    EXPECT_EQ(fake::CountCalls("StopSoundPlayback"), 0);  // stopped already: no sound call
}

TEST_F(PlayControlTest, EscWithF1HeldTakesTheHelpPictureAway) {
    Frame({key::F1});
    ASSERT_EQ(helpVisible, 1);
    EXPECT_EQ(Frame({key::Escape, key::F1}), -2);
    EXPECT_EQ(helpVisible, 0);
    Frame({key::F1});  // the selection screen does not read F1
    EXPECT_EQ(helpVisible, 0);
}

// Stopping while playing makes one StopSoundPlayback call; in the Esc test above, with nothing
// playing, there is none.
TEST_F(PlayControlTest, EscWhilePlayingStopsTheMusic) {
    playing = 1;
    EXPECT_EQ(Frame({key::Escape}), -2);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(fake::CountCalls("StopSoundPlayback"), 1);
}

}  // namespace
