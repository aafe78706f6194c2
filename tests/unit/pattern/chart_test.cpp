// The chart model: the reset and the free-slot searches.
#include <cmath>
#include <limits>

#include "pattern_test_support.h"
#include "tests/support/case_name.h"

namespace {

using Calls = std::vector<std::string>;

// Each ChartTest also places the handclap sound in the fake file system, which the full reset
// loads four times.
class ChartTest : public PatternTest {
protected:
    void SetUp() override {
        PatternTest::SetUp();
        fake::SetFile("./resource/sound/handclap.wav", "RIFF");
    }
};

// Before any reset the model holds zeroed state: an empty kind and a bpm of 0 are neither free
// marker ("-" and -1), so both searches return -1; the handclap path already holds its start
// value.
TEST_F(ChartTest, ProcessStartStateHasEmptyKindsAndNoFreeSlot) {
    EXPECT_EQ(notes[0].kind, "");
    EXPECT_EQ(FindFreeNoteSlot(), -1);  // an empty kind is not a free slot
    EXPECT_EQ(tempoTable[0].bpm, 0.0);
    EXPECT_EQ(FindFreeTempoSlot(), -1);
    EXPECT_EQ(chartInfo.creator, "");
    EXPECT_EQ(handclapSoundPath, "./resource/sound/handclap.wav");
}

TEST_F(ChartTest, ResetGivesTheDefaults) {
    chartInfo.title = "t";
    chartInfo.artist = "a";
    chartInfo.patternName = "p";
    chartInfo.genre = "g";
    chartInfo.creator = "c";
    chartInfo.measureScale = 3;
    chartInfo.level = 9;
    // maxScore is set as well, so the reset is seen to set both to 1.
    chartInfo.maxCombo = chartInfo.maxScore = 77;
    chartInfo.bpm = 99;
    chartInfo.offset = 0.5;
    chartInfo.bgaOffset = 1.5;
    chartInfo.backgroundPath = "./patterns/bg.png";
    // Set so the reset can be seen to zero it.
    bgmStartSample = 4410;

    ResetChartAndPlayback();

    EXPECT_EQ(leadInSeconds, 3.0);
    EXPECT_EQ(chartInfo.title, "");
    EXPECT_EQ(chartInfo.artist, "");
    EXPECT_EQ(chartInfo.patternName, "");
    EXPECT_EQ(chartInfo.genre, "");
    EXPECT_EQ(chartInfo.creator, "Unknown");
    EXPECT_EQ(chartInfo.measureScale, 1.0);
    EXPECT_EQ(chartInfo.level, 1);
    EXPECT_EQ(chartInfo.maxCombo, 1);
    EXPECT_EQ(chartInfo.maxScore, 1);
    EXPECT_EQ(chartInfo.bpm, 120.0);
    EXPECT_EQ(chartInfo.offset, 0.0);
    EXPECT_EQ(chartInfo.bgaPresent, 0);
    EXPECT_EQ(chartInfo.bgaOffset, 0.0);
    EXPECT_EQ(chartInfo.backgroundPath, "./patterns/bg.png");  // only the header reader sets it
    EXPECT_EQ(bgmStartSample, 0);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(FindFreeNoteSlot(), 0);
    EXPECT_EQ(FindFreeTempoSlot(), 0);
    // The reset fills programPath from the fake kit's program path, which defaults to
    // "/opt/sorvik/sorvik".
    EXPECT_STREQ(programPath, "/opt/sorvik/sorvik");
}

// The chart's own reset leaves the kit and a running playback alone.
TEST_F(ChartTest, ResetOfTheModelAloneCallsNoKit) {
    // bgmSound 42 with playing 1 makes the full reset call StopSoundPlayback, as
    // ResetDuringPlaybackWithoutMovieLeavesMovieAlone shows; ResetChart makes no kit call, leaves
    // playing set and programPath empty, and still clears bgaPresent.
    bgmSound = 42;
    chartInfo.bgaPresent = 1;
    playing = 1;
    fake::ClearCalls();
    ResetChart();
    EXPECT_EQ(fake::CallTexts(), Calls{});
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(chartInfo.bgaPresent, 0);
    EXPECT_EQ(programPath[0], '\0');
}

TEST_F(ChartTest, ResetMarksSlotsFreeAndKeepsTheirOtherFields) {
    // Slot 5 and record 3 are filled with values the reset must keep, to show it writes only the
    // free markers, visibility and the tempo position fields.
    notes[5] = Note{3, 7, "2", 9, 4, 1234, 1, 1, 0, 1};
    tempoTable[3] = TempoChange{150, 2, 5, 3, 100, 200};

    ResetChart();

    for (const Note& note : notes) {
        ASSERT_EQ(note.kind, "-");
        ASSERT_EQ(note.visible, 1);
    }
    EXPECT_EQ(notes[5].lane, 3);
    EXPECT_EQ(notes[5].measure, 7);
    EXPECT_EQ(notes[5].division, 9);
    EXPECT_EQ(notes[5].position, 4);
    EXPECT_EQ(notes[5].tick, 1234);
    EXPECT_EQ(notes[5].reached, 1);
    EXPECT_EQ(notes[5].spanHandled, 1);
    EXPECT_EQ(notes[5].paired, 1);
    // Every record is marked free with a bpm of exactly -1.0, the value FindFreeTempoSlot looks
    // for.
    for (const TempoChange& change : tempoTable) ASSERT_EQ(change.bpm, -1.0);
    EXPECT_EQ(tempoTable[3].measure, 2);
    // The position field is reset: a tempo line without one must not take the last chart's.
    EXPECT_EQ(tempoTable[3].fieldLength, 0);
    EXPECT_EQ(tempoTable[3].position, 0);
    EXPECT_EQ(tempoTable[3].timeMs, 100);
    EXPECT_EQ(tempoTable[3].scroll, 200);
}

TEST_F(ChartTest, ResetCallsTheKitInOrder) {
    ResetChartAndPlayback();
    // Program path first, then the working directory, then four ReleaseHandle calls, then four
    // loads of the handclap file.
    EXPECT_EQ(fake::CallTexts(), (Calls{"GetModuleFileNameA(260)", "SetCurrentDirectoryA(\"/opt/sorvik\")",
                                        "ReleaseHandle(0,0)", "ReleaseHandle(0,0)", "ReleaseHandle(0,0)",
                                        "ReleaseHandle(0,0)", "LoadSoundFile(\"./resource/sound/handclap.wav\",3,-1)",
                                        "LoadSoundFile(\"./resource/sound/handclap.wav\",3,-1)",
                                        "LoadSoundFile(\"./resource/sound/handclap.wav\",3,-1)",
                                        "LoadSoundFile(\"./resource/sound/handclap.wav\",3,-1)"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(fake::IsLive(handclapSounds[i]));
        EXPECT_EQ(fake::PathOf(handclapSounds[i]), "./resource/sound/handclap.wav");
    }
}

TEST_F(ChartTest, ResetTwiceKeepsExactlyFourHandclapVoices) {
    ResetChartAndPlayback();
    int first[4];
    for (int i = 0; i < 4; ++i) first[i] = handclapSounds[i];
    // The second reset releases the first four voices before loading new ones, so exactly four
    // handles stay live.
    ResetChartAndPlayback();
    EXPECT_EQ(fake::LiveHandleCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(fake::IsLive(first[i]));
        EXPECT_TRUE(fake::IsLive(handclapSounds[i]));
    }
    EXPECT_EQ(FindFreeNoteSlot(), 0);
    EXPECT_EQ(chartInfo.creator, "Unknown");
}

TEST_F(ChartTest, MissingHandclapLeavesFailedVoices) {
    // With the file failing to load, each voice holds -1 and the reset still finishes.
    fake::FailLoad("./resource/sound/handclap.wav");
    ResetChartAndPlayback();
    for (SoundHandle voice : handclapSounds) EXPECT_EQ(voice, -1);
}

TEST_F(ChartTest, HandclapPathIsTheGlobal) {
    // The path is read from the global at each reset, so all four voices load the changed path.
    handclapSoundPath = "./other/clap.ogg";
    fake::SetFile("./other/clap.ogg", "OggS");
    ResetChartAndPlayback();
    EXPECT_EQ(fake::CountCalls("LoadSoundFile"), 4);
    EXPECT_EQ(fake::CallTexts("LoadSoundFile")[0], "LoadSoundFile(\"./other/clap.ogg\",3,-1)");
    EXPECT_TRUE(fake::IsLive(handclapSounds[3]));
}

struct FolderCase {
    std::string programPath;
    // calls holds the expected texts of those two calls in the order made.
    std::vector<std::string> calls;  // GetModuleFileNameA and SetCurrentDirectoryA
};

class ProgramFolderTest : public PatternTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ProgramFolderTest, IsWorkingDirectory) {
    fake::SetProgramPath(GetParam().programPath);
    ResetChartAndPlayback();
    EXPECT_EQ(fake::CallTextsOf({"GetModuleFileNameA", "SetCurrentDirectoryA"}), GetParam().calls);
    // The first read is given 260 bytes, so programPath keeps at most the first 259 characters
    // plus the terminator.
    EXPECT_EQ(programPath, GetParam().programPath.substr(0, 259));
}

// 306 characters, so the full program path is longer than the 260-byte first read.
const std::string kLongFolder = "/home/" + std::string(300, 'd');

// The folder is everything before the last "/" or "\\": "/srv/a\\b/sorvik" gives "/srv/a\\b", and
// "/sorvik" keeps the root "/". Each test name comes from case_name::Indexed of the index and
// path.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramFolderTest,
    ::testing::Values(
        FolderCase{"/opt/sorvik/sorvik", {"GetModuleFileNameA(260)", "SetCurrentDirectoryA(\"/opt/sorvik\")"}},
        FolderCase{"C:\\Games\\Sorvik\\sorvik.exe",
                   {"GetModuleFileNameA(260)", "SetCurrentDirectoryA(\"C:\\Games\\Sorvik\")"}},
        FolderCase{"/srv/a\\b/sorvik", {"GetModuleFileNameA(260)", "SetCurrentDirectoryA(\"/srv/a\\b\")"}},
        FolderCase{"/sorvik", {"GetModuleFileNameA(260)", "SetCurrentDirectoryA(\"/\")"}},
        // No folder in the path: the working directory stays.
        FolderCase{"sorvik", {"GetModuleFileNameA(260)"}},
        // A path that does not fit the 260 bytes is read again in full, so the folder is right.
        FolderCase{
            kLongFolder + "/sorvik",
            {"GetModuleFileNameA(260)", "GetModuleFileNameA(4096)", "SetCurrentDirectoryA(\"" + kLongFolder + "\")"}}),
    [](const auto& info) { return case_name::Indexed(info.index, info.param.programPath); });

TEST_F(ChartTest, ResetDuringPlaybackStopsMusicAndPausesMovie) {
    fake::SetFile("./patterns/song.ogg", "x");
    fake::SetFile("./patterns/movie.ogv", "x");
    fake::MarkAsMovie("./patterns/movie.ogv");
    // Live fake handles for music and a movie, so the test can check both stay live after the
    // reset.
    bgmSound = LoadSoundFile("./patterns/song.ogg", 3, -1);
    movieImage.handle = LoadImageFile("./patterns/movie.ogv", 0);
    chartInfo.bgaPresent = 1;
    playing = 1;
    bgmStarted = 1;
    movieStarted = 1;
    fake::ClearCalls();

    ResetChartAndPlayback();

    // Stop and pause come before the handclap releases; the pause happens here with bgaPresent
    // set, and the test below sees none without it.
    EXPECT_EQ(fake::CallTextsOf({"StopSoundPlayback", "PauseImageMovie", "ReleaseHandle"}),
              (Calls{"StopSoundPlayback(" + std::to_string(bgmSound) + ")",
                     "PauseImageMovie(" + std::to_string(movieImage.handle) + ",0)", "ReleaseHandle(0,0)",
                     "ReleaseHandle(0,0)", "ReleaseHandle(0,0)", "ReleaseHandle(0,0)"}));
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(bgmStarted, 0);
    EXPECT_EQ(movieStarted, 0);
    EXPECT_EQ(chartInfo.bgaPresent, 0);
    // The reset does not release the pattern's media.
    EXPECT_TRUE(fake::IsLive(bgmSound));
    EXPECT_TRUE(fake::IsLive(movieImage.handle));
}

TEST_F(ChartTest, ResetDuringPlaybackWithoutMovieLeavesMovieAlone) {
    bgmSound = 42;
    playing = 1;
    bgmStarted = 1;
    movieStarted = 1;
    ResetChartAndPlayback();
    // Without bgaPresent only the music stops: no pause, and movieStarted keeps 1 while bgmStarted
    // and playing clear.
    EXPECT_EQ(fake::CallTexts("StopSoundPlayback"), Calls{"StopSoundPlayback(42)"});
    EXPECT_EQ(fake::CountCalls("PauseImageMovie"), 0);
    EXPECT_EQ(bgmStarted, 0);
    EXPECT_EQ(movieStarted, 1);
    EXPECT_EQ(playing, 0);
}

TEST_F(ChartTest, ResetWhileStoppedTouchesNoPlayback) {
    bgmSound = 42;
    chartInfo.bgaPresent = 1;
    bgmStarted = 1;
    movieStarted = 1;
    ResetChartAndPlayback();
    // With playing 0 the reset stops and pauses nothing and keeps both started flags, though
    // bgmSound and bgaPresent are set.
    EXPECT_EQ(fake::CountCalls("StopSoundPlayback"), 0);
    EXPECT_EQ(fake::CountCalls("PauseImageMovie"), 0);
    EXPECT_EQ(bgmStarted, 1);
    EXPECT_EQ(movieStarted, 1);
}

TEST_F(ChartTest, FreeNoteSlotIsTheFirstDash) {
    ResetChart();
    notes[0].kind = "1";
    notes[1].kind = "--";  // not the one-character sentinel
    notes[2].kind = "";
    // Only a kind of exactly "-" is free, so "1", "--" and "" are passed over and slot 3 is the
    // first.
    EXPECT_EQ(FindFreeNoteSlot(), 3);
    for (Note& note : notes) note.kind = "1";
    EXPECT_EQ(FindFreeNoteSlot(), -1);
    // The last slot is still searched.
    notes[1999].kind = "-";
    EXPECT_EQ(FindFreeNoteSlot(), 1999);
}

TEST_F(ChartTest, FreeTempoSlotIsTheFirstMinusOne) {
    ResetChart();
    tempoTable[0].bpm = 120;
    tempoTable[1].bpm = std::numeric_limits<double>::quiet_NaN();  // a NaN is not free
    tempoTable[2].bpm = -1.0000001;
    // Only a bpm of exactly -1.0 is free: 120, NaN and -1.0000001 are passed over, so record 3 is
    // the first.
    EXPECT_EQ(FindFreeTempoSlot(), 3);
    for (TempoChange& change : tempoTable) change.bpm = 60;
    EXPECT_EQ(FindFreeTempoSlot(), -1);
    tempoTable[255].bpm = -1.0;
    EXPECT_EQ(FindFreeTempoSlot(), 255);
}

TEST_F(ChartTest, ResetChartGlobalsRestoresProcessStart) {
    ResetChart();
    chartInfo.title = "x";
    playing = 1;
    bgmSound = 9;
    handclapSoundPath = "y";
    programPath[0] = 'z';
    // Unlike ResetChart, which writes "-", -1 and the defaults, these two bring back the zeroed
    // state of ProcessStartStateHasEmptyKindsAndNoFreeSlot, with the handclap path back at its
    // start value.
    ResetChartGlobals();
    ResetMediaGlobals();
    EXPECT_EQ(chartInfo.title, "");
    EXPECT_EQ(chartInfo.creator, "");
    EXPECT_EQ(chartInfo.measureScale, 0.0);
    EXPECT_EQ(notes[0].kind, "");
    EXPECT_EQ(notes[0].visible, 0);
    EXPECT_EQ(tempoTable[0].bpm, 0.0);
    EXPECT_EQ(leadInSeconds, 0.0);
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(bgmSound, 0);
    EXPECT_EQ(handclapSounds[0], 0);
    EXPECT_EQ(handclapSoundPath, "./resource/sound/handclap.wav");
    EXPECT_EQ(programPath[0], '\0');
}

}  // namespace

namespace {

TEST_F(ChartTest, SearchFromAPointEqualsTheSearchFromTheStart) {
    ResetChart();
    for (int i = 0; i < 10; ++i) notes[i].kind = "1";
    // Slots 0 to 9 are taken: from 0, 7 or -3 the first free slot is 10, the same as the plain
    // search; from kNoteCount, past the last slot, the result is -1.
    EXPECT_EQ(FindFreeNoteSlotFrom(0), 10);
    EXPECT_EQ(FindFreeNoteSlotFrom(7), 10);
    EXPECT_EQ(FindFreeNoteSlotFrom(10), FindFreeNoteSlot());
    EXPECT_EQ(FindFreeNoteSlotFrom(-3), 10);
    EXPECT_EQ(FindFreeNoteSlotFrom(kNoteCount), -1);
}

}  // namespace
