// The full load with media and the reload without media.
#include <random>

#include "common/play_records.h"
#include "pattern/chart_totals.h"
#include "pattern/pattern_load.h"
#include "pattern_test_support.h"
#include "tests/support/case_name.h"

namespace {

using Calls = std::vector<std::string>;

// The calls that touch media or the chart file. Other fake calls are left out of the traces
// compared with this list.
const Calls kMediaCalls = {"ReleaseHandle", "LoadImageFile", "LoadSoundFile", "OpenTextFile", "CloseTextFile"};
// Each reset reloads the four hand-clap voices with exactly this call.
const std::string kClap = "LoadSoundFile(\"./resource/sound/handclap.wav\",3,-1)";

class LoadTest : public PatternTest {
protected:
    // Builds the state the loader replaces: a hand-clap file to reload, sized default pictures
    // already held in the three image slots, and an empty chart. ClearCalls comes last so the
    // trace holds only the test's own calls.
    void SetUp() override {
        PatternTest::SetUp();
        fake::SetFile("./resource/sound/handclap.wav", "RIFF");
        fake::SetImageSize("_graphic/_null.png", 32, 32);
        fake::SetImageSize("_graphic/header.png", 1920, 120);
        // The start-up pictures that the loader replaces.
        backgroundImage = {LoadImageFile("_graphic/_null.png", 0), 32, 32};
        headerImage = {LoadImageFile("_graphic/header.png", 0), 1920, 120};
        movieImage = {LoadImageFile("_graphic/_null.png", 0), 32, 32};
        ResetChart();
        fake::ClearCalls();
    }

    // The hand-clap part of the reset, by handle: released, then loaded again.
    Calls ResetCalls() const {
        // Reads handclapSounds when called, so it must be built before a load replaces those
        // handles. The four releases name the old handles, and the four loads follow.
        Calls out;
        for (int i = 0; i < 4; ++i) out.push_back("ReleaseHandle(" + std::to_string(handclapSounds[i]) + ",0)");
        for (int i = 0; i < 4; ++i) out.push_back(kClap);
        return out;
    }

    // Concatenates the parts in the order given, to compare against one call trace.
    static Calls Join(std::initializer_list<Calls> parts) {
        Calls out;
        for (const Calls& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    // A handle as the call trace prints it.
    static std::string H(int handle) { return std::to_string(handle); }
};

TEST_F(LoadTest, FullFixtureFillsTheModel) {
    SetPattern("full.ksq", FixtureBytes("full.ksq"));
    fake::SetImageSize("./patterns/bg.png", 640, 480);
    fake::SetImageSize("./_graphic/header_full.png", 800, 100);
    fake::SetFile("./patterns/movie.ogv", "theora");
    fake::MarkAsMovie("./patterns/movie.ogv");
    fake::SetFile("./patterns/song.ogg", "vorbis");
    // Built before LoadPattern, because the load replaces these four handles. The old ones are
    // released in the order background, movie, header, music.
    Calls released = {"ReleaseHandle(" + H(backgroundImage.handle) + ",0)",
                      "ReleaseHandle(" + H(movieImage.handle) + ",0)", "ReleaseHandle(" + H(headerImage.handle) + ",0)",
                      "ReleaseHandle(" + H(bgmSound) + ",0)"};
    Calls reset = ResetCalls();

    LoadPattern("full.ksq");

    // The trace runs: releases of the old media, the hand-clap reset, the file open, the four
    // media loads, and the close.
    EXPECT_EQ(fake::CallTextsOf(kMediaCalls),
              Join({released,
                    reset,
                    {"OpenTextFile(\"./patterns/full.ksq\",0)", "LoadImageFile(\"./patterns/bg.png\",0)",
                     "LoadImageFile(\"./_graphic/header_full.png\",0)", "LoadImageFile(\"./patterns/movie.ogv\",0)",
                     "LoadSoundFile(\"./patterns/song.ogg\",3,-1)", "CloseTextFile(1)"}}));
    EXPECT_EQ(chartInfo.title, "Full Song: Extended");
    EXPECT_EQ(chartInfo.artist, "Some Artist");
    EXPECT_EQ(chartInfo.genre, "Trance");
    EXPECT_EQ(chartInfo.patternName, "HARD");
    EXPECT_EQ(chartInfo.creator, "Chart Maker");
    EXPECT_EQ(chartInfo.level, 12);
    EXPECT_EQ(chartInfo.measureScale, 2.0);
    EXPECT_EQ(chartInfo.offset, -0.25);
    EXPECT_EQ(chartInfo.bgaOffset, 1.5);
    EXPECT_EQ(chartInfo.bpm, 120.0);
    EXPECT_EQ(chartInfo.bgaPresent, 1);

    EXPECT_EQ(fake::PathOf(backgroundImage.handle), "./patterns/bg.png");
    EXPECT_EQ(fake::PathOf(headerImage.handle), "./_graphic/header_full.png");
    EXPECT_EQ(fake::PathOf(movieImage.handle), "./patterns/movie.ogv");
    EXPECT_EQ(fake::PathOf(bgmSound), "./patterns/song.ogg");
    // Only the handles change: the sizes measured at start-up stay.
    EXPECT_EQ(headerImage.width, 1920);
    EXPECT_EQ(headerImage.height, 120);
    EXPECT_EQ(backgroundImage.width, 32);

    ASSERT_EQ(UsedNoteCount(), 6);
    EXPECT_EQ(notes[1].kind, "2");
    EXPECT_EQ(notes[1].tick, 96 * 4);
    EXPECT_EQ(notes[3].lane, 2);
    EXPECT_EQ(notes[4].kind, "G");
    EXPECT_EQ(notes[5].tick, 2880);
    ASSERT_EQ(UsedTempoCount(), 2);
    EXPECT_EQ(tempoTable[1].bpm, 180.0);
    // Totals and tempo map at measure scale 2.0.
    EXPECT_EQ(chartInfo.maxCombo, 1 + 10 + 1 + 29);
    // Below 50 notes each note is worth 334, so 41 notes give 334 × 41.
    EXPECT_EQ(chartInfo.maxScore, 334 * 41);
    // Both figures fit a change four measures after the start: 4 × 240000 / 120 = 8000 ms and 4 ×
    // 1440 / 2.0 = 2880 ticks. The scroll shrinks with the measure scale while the time does not.
    EXPECT_DOUBLE_EQ(tempoTable[1].timeMs, 8000);
    EXPECT_DOUBLE_EQ(tempoTable[1].scroll, 2880);
    // The load leaves playback stopped.
    EXPECT_EQ(playing, 0);
}

struct HeaderCase {
    std::string line;
    std::string field;
    std::string expected;
};

class HeaderKeyTest : public LoadTest, public ::testing::WithParamInterface<HeaderCase> {};

// Formats the named field as the cases spell it. Text fields come back as they are, the level
// through to_string, and the doubles through %g, so 1.5 reads "1.5" and 3.0 reads "3".
std::string FieldText(const std::string& field) {
    char buf[64];
    if (field == "title") return chartInfo.title;
    if (field == "artist") return chartInfo.artist;
    if (field == "genre") return chartInfo.genre;
    if (field == "patternName") return chartInfo.patternName;
    if (field == "creator") return chartInfo.creator;
    if (field == "level") return std::to_string(chartInfo.level);
    if (field == "measureScale") std::snprintf(buf, sizeof buf, "%g", chartInfo.measureScale);
    if (field == "offset") std::snprintf(buf, sizeof buf, "%g", chartInfo.offset);
    if (field == "bgaOffset") std::snprintf(buf, sizeof buf, "%g", chartInfo.bgaOffset);
    if (field == "bpm") std::snprintf(buf, sizeof buf, "%g", chartInfo.bpm);
    return buf;
}

// Each header line must set the same field on a full load and on a data-only reload.
TEST_P(HeaderKeyTest, KeyFillsItsField) {
    SetPattern("h.ksq", CrLf({GetParam().line}));
    LoadPattern("h.ksq");
    EXPECT_EQ(FieldText(GetParam().field), GetParam().expected) << GetParam().line;
    fake::ClearCalls();
    ReloadPatternData("h.ksq");
    EXPECT_EQ(FieldText(GetParam().field), GetParam().expected) << "reload of " << GetParam().line;
}

// Keys match case-sensitively and only after the marker byte. "#Title", "title" (read as "itle")
// and "#ti;tle" set nothing, and "#BPM" leaves the bpm at its default of −1. Numbers go through
// ReadInteger and ReadNumber, so " 7th" gives 7 and "x" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, HeaderKeyTest,
    ::testing::Values(HeaderCase{"#title:A: B;c", "title", "A: B"}, HeaderCase{"#artist: X ", "artist", " X "},
                      HeaderCase{"#genre:G", "genre", "G"}, HeaderCase{"#pattern:EASY", "patternName", "EASY"},
                      HeaderCase{"#creator:Me", "creator", "Me"}, HeaderCase{"#level: 7th", "level", "7"},
                      HeaderCase{"#level:x", "level", "0"}, HeaderCase{"#major:1.5", "measureScale", "1.5"},
                      HeaderCase{"#measure:3", "measureScale", "3"}, HeaderCase{"#offset:-0.5", "offset", "-0.5"},
                      HeaderCase{"#bgaoffset:2.25", "bgaOffset", "2.25"}, HeaderCase{"#bpm:99.5", "bpm", "99.5"},
                      // Without ":" the number is read from the marker on: nothing.
                      HeaderCase{"#bpm", "bpm", "0"}, HeaderCase{"#Title:x", "title", ""},
                      HeaderCase{"title:x", "title", ""}, HeaderCase{"#BPM:90", "bpm", "-1"},
                      HeaderCase{"#ti;tle:x", "title", ""},
                      // Header defaults of a file without those keys.
                      HeaderCase{"#other:1", "creator", "Unknown"}, HeaderCase{"#other:1", "level", "1"},
                      HeaderCase{"#other:1", "measureScale", "1"}),
    [](const auto& info) { return case_name::Indexed(info.index, info.param.line + " " + info.param.field); });

// A later key overwrites the earlier value, and a second "bpm" key does not add a tempo record.
TEST_F(LoadTest, RepeatedKeysKeepTheLaterValue) {
    SetPattern("r.ksq", CrLf({"#title:one", "#bpm:100", "#title:two", "#bpm:140"}));
    LoadPattern("r.ksq");
    EXPECT_EQ(chartInfo.title, "two");
    EXPECT_EQ(chartInfo.bpm, 140);
    EXPECT_EQ(UsedTempoCount(), 1);
}

// The "bpm" key, even when it comes after the tempo lines, takes over record 0 and puts it at
// measure 1. Record 0 held the first "b" line, so that line is lost and the later one stays as
// record 1.
TEST_F(LoadTest, StartTempoAfterTempoLines) {
    SetPattern("t.ksq", CrLf({"#b:002:150:1", "#b:003:160:1", "#bpm:100"}));
    LoadPattern("t.ksq");
    EXPECT_EQ(chartInfo.bpm, 100);  // record 0 replaced by the "bpm" key
    ASSERT_EQ(UsedTempoCount(), 2);
    EXPECT_EQ(tempoTable[0].measure, 1);
    EXPECT_EQ(tempoTable[1].bpm, 160);
}

// With no "bpm" key the first tempo line becomes record 0 and gives chartInfo.bpm. It sits two
// measures in: 2 × 240000 / 150 = 3200 ms and 2 × 1440 = 2880 ticks.
TEST_F(LoadTest, TempoLinesWithoutStartTempo) {
    SetPattern("t.ksq", CrLf({"#b:003:150:1"}));
    LoadPattern("t.ksq");
    EXPECT_EQ(chartInfo.bpm, 150);
    EXPECT_DOUBLE_EQ(tempoTable[0].timeMs, 3200);
    EXPECT_DOUBLE_EQ(tempoTable[0].scroll, 2880);
}

TEST_F(LoadTest, NoMediaKeysLoadsTheDefaultPictures) {
    SetPattern("plain.ksq", CrLf({"#title:Plain", "#bpm:120"}));
    // Kept to show the movie slot is not refilled: the handle stays as it was, though it is no
    // longer live.
    int oldMovie = movieImage.handle;
    LoadPattern("plain.ksq");
    EXPECT_EQ(fake::CallTexts("LoadImageFile"),
              (Calls{"LoadImageFile(\"_graphic/_null.png\",0)", "LoadImageFile(\"_graphic/header.png\",0)"}));
    EXPECT_EQ(fake::CountCalls("LoadSoundFile"), 4);  // only the hand-clap voices
    EXPECT_EQ(fake::PathOf(backgroundImage.handle), "_graphic/_null.png");
    EXPECT_EQ(fake::PathOf(headerImage.handle), "_graphic/header.png");
    // Movie and music keep their released handles.
    EXPECT_EQ(movieImage.handle, oldMovie);
    EXPECT_FALSE(fake::IsLive(movieImage.handle));
    EXPECT_EQ(bgmSound, 0);
    EXPECT_EQ(chartInfo.bgaPresent, 0);
}

struct MediaCase {
    std::string name;
    // The file's lines, each written with "\r\n" after it.
    std::vector<std::string> lines;
    std::vector<std::string> existing;  // files that load
    Calls imageAndSoundLoads;           // LoadImageFile and LoadSoundFile after the reset
    int bgaPresent;
};

class MediaTest : public LoadTest, public ::testing::WithParamInterface<MediaCase> {};

TEST_P(MediaTest, LoadsAndFallbacks) {
    for (const std::string& path : GetParam().existing) fake::SetFile(path, "x");
    std::string text;
    for (const std::string& line : GetParam().lines) text += line + "\r\n";
    SetPattern("m.ksq", text);
    LoadPattern("m.ksq");
    // The reset loads the four hand-clap voices before the file is read, so they lead this list.
    Calls loads = fake::CallTextsOf({"LoadImageFile", "LoadSoundFile"});
    loads.erase(loads.begin(), loads.begin() + 4);  // the hand-clap voices
    EXPECT_EQ(loads, GetParam().imageAndSoundLoads);
    EXPECT_EQ(chartInfo.bgaPresent, GetParam().bgaPresent);
}

// A background or header that fails is replaced at once by its default picture. A failed movie
// falls back to "_null.png" and leaves bgaPresent at 0. Whichever of background and header the
// file did not set gets its default after the file, and music has no fallback.
INSTANTIATE_TEST_SUITE_P(
    Keys, MediaTest,
    ::testing::Values(
        MediaCase{"BackgroundLoads",
                  {"#background:img/bg.jpg"},
                  {"./patterns/img/bg.jpg"},
                  {"LoadImageFile(\"./patterns/img/bg.jpg\",0)", "LoadImageFile(\"_graphic/header.png\",0)"},
                  0},
        MediaCase{"BackgroundMissingFallsBack",
                  {"#background:missing.png"},
                  {},
                  {"LoadImageFile(\"./patterns/missing.png\",0)", "LoadImageFile(\"_graphic/_null.png\",0)",
                   "LoadImageFile(\"_graphic/header.png\",0)"},
                  0},
        MediaCase{"HeaderLoads",
                  {"#header:blue"},
                  {"./_graphic/header_blue.png"},
                  {"LoadImageFile(\"./_graphic/header_blue.png\",0)", "LoadImageFile(\"_graphic/_null.png\",0)"},
                  0},
        MediaCase{"HeaderMissingFallsBack",
                  {"#header:red"},
                  {},
                  {"LoadImageFile(\"./_graphic/header_red.png\",0)", "LoadImageFile(\"_graphic/header.png\",0)",
                   "LoadImageFile(\"_graphic/_null.png\",0)"},
                  0},
        MediaCase{"MovieLoads",
                  {"#bga:clip.ogv"},
                  {"./patterns/clip.ogv"},
                  {"LoadImageFile(\"./patterns/clip.ogv\",0)", "LoadImageFile(\"_graphic/_null.png\",0)",
                   "LoadImageFile(\"_graphic/header.png\",0)"},
                  1},
        MediaCase{"MovieMissingFallsBack",
                  {"#bga:gone.ogv"},
                  {},
                  {"LoadImageFile(\"./patterns/gone.ogv\",0)", "LoadImageFile(\"_graphic/_null.png\",0)",
                   "LoadImageFile(\"_graphic/_null.png\",0)", "LoadImageFile(\"_graphic/header.png\",0)"},
                  0},
        MediaCase{"MusicLoads",
                  {"#bgm:music/a.mp3"},
                  {"./patterns/music/a.mp3"},
                  {"LoadSoundFile(\"./patterns/music/a.mp3\",3,-1)", "LoadImageFile(\"_graphic/_null.png\",0)",
                   "LoadImageFile(\"_graphic/header.png\",0)"},
                  0},
        MediaCase{"MusicMissingHasNoFallback",
                  {"#bgm:none.ogg"},
                  {},
                  {"LoadSoundFile(\"./patterns/none.ogg\",3,-1)", "LoadImageFile(\"_graphic/_null.png\",0)",
                   "LoadImageFile(\"_graphic/header.png\",0)"},
                  0},
        // A movie line that loads, then one that does not: the later line decides.
        MediaCase{"SecondMovieMissing",
                  {"#bga:clip.ogv", "#bga:gone.ogv"},
                  {"./patterns/clip.ogv"},
                  {"LoadImageFile(\"./patterns/clip.ogv\",0)", "LoadImageFile(\"./patterns/gone.ogv\",0)",
                   "LoadImageFile(\"_graphic/_null.png\",0)", "LoadImageFile(\"_graphic/_null.png\",0)",
                   "LoadImageFile(\"_graphic/header.png\",0)"},
                  0}),
    [](const auto& info) { return info.param.name; });

// A music file that fails leaves bgmSound at −1; a file with no "bgm" key leaves it at 0.
TEST_F(LoadTest, MissingMusicLeavesMinusOne) {
    SetPattern("m.ksq", CrLf({"#bgm:none.ogg"}));
    LoadPattern("m.ksq");
    EXPECT_EQ(bgmSound, -1);
}

TEST_F(LoadTest, RepeatedMediaKeysReleaseTheEarlierHandle) {
    // Every file exists, so each "a" handle loads and can then be released by its "b" key.
    for (const char* path :
         {"./patterns/a.png", "./patterns/b.png", "./_graphic/header_a.png", "./_graphic/header_b.png",
          "./patterns/a.ogv", "./patterns/b.ogv", "./patterns/a.ogg", "./patterns/b.ogg"}) {
        fake::SetFile(path, "x");
    }
    SetPattern("twice.ksq", CrLf({"#background:a.png", "#header:a", "#bga:a.ogv", "#bgm:a.ogg", "#background:b.png",
                                  "#header:b", "#bga:b.ogv", "#bgm:b.ogg"}));
    LoadPattern("twice.ksq");
    // Read after the load, when the "a" handles are no longer held by any slot.
    int a[] = {fake::LastHandleFor("./patterns/a.png"), fake::LastHandleFor("./_graphic/header_a.png"),
               fake::LastHandleFor("./patterns/a.ogv"), fake::LastHandleFor("./patterns/a.ogg")};
    Calls releases = fake::CallTexts("ReleaseHandle");
    Calls expectedTail = {"ReleaseHandle(" + H(a[0]) + ",0)", "ReleaseHandle(" + H(a[1]) + ",0)",
                          "ReleaseHandle(" + H(a[2]) + ",0)", "ReleaseHandle(" + H(a[3]) + ",0)"};
    // The "a" handles are released while the "b" lines load, so they close the release trace in
    // key order.
    ASSERT_GE(releases.size(), 4u);
    EXPECT_EQ(Calls(releases.end() - 4, releases.end()), expectedTail);
    for (int h : a) EXPECT_FALSE(fake::IsLive(h));
    EXPECT_EQ(fake::PathOf(backgroundImage.handle), "./patterns/b.png");
    EXPECT_EQ(fake::PathOf(headerImage.handle), "./_graphic/header_b.png");
    EXPECT_EQ(fake::PathOf(movieImage.handle), "./patterns/b.ogv");
    EXPECT_EQ(fake::PathOf(bgmSound), "./patterns/b.ogg");
    EXPECT_EQ(fake::LiveHandleCount(), 4 + 4);  // hand-clap voices and the four media
}

// The second load releases what the first loaded, so the count of live handles does not grow.
TEST_F(LoadTest, LoadingTwiceKeepsOneSetOfMedia) {
    for (const char* path : {"./patterns/bg.png", "./_graphic/header_x.png", "./patterns/m.ogv", "./patterns/s.ogg"}) {
        fake::SetFile(path, "x");
    }
    SetPattern("p.ksq", CrLf({"#background:bg.png", "#header:x", "#bga:m.ogv", "#bgm:s.ogg"}));
    LoadPattern("p.ksq");
    LoadPattern("p.ksq");
    EXPECT_EQ(fake::LiveHandleCount(), 4 + 4);
    EXPECT_TRUE(fake::IsLive(backgroundImage.handle));
    EXPECT_TRUE(fake::IsLive(headerImage.handle));
    EXPECT_TRUE(fake::IsLive(movieImage.handle));
    EXPECT_TRUE(fake::IsLive(bgmSound));
}

TEST_F(LoadTest, LoadingTwiceWithoutMediaKeysKeepsOneSetOfPictures) {
    SetPattern("p.ksq", CrLf({"#bpm:120"}));
    LoadPattern("p.ksq");
    LoadPattern("p.ksq");
    // Hand-clap voices, the default background and the default header.
    EXPECT_EQ(fake::LiveHandleCount(), 4 + 2);
}

// A file that cannot be opened is still closed, with handle 0. The chart keeps the reset values:
// bpm −1, creator "Unknown", level 1, empty pools and the default pictures.
TEST_F(LoadTest, MissingFileGivesAnEmptyChart) {
    LoadPattern("nothing.ksq");
    EXPECT_EQ(fake::CallTextsOf({"OpenTextFile", "CloseTextFile"}),
              (Calls{"OpenTextFile(\"./patterns/nothing.ksq\",0)", "CloseTextFile(0)"}));
    EXPECT_EQ(chartInfo.bpm, -1.0);
    EXPECT_EQ(chartInfo.creator, "Unknown");
    EXPECT_EQ(chartInfo.level, 1);
    EXPECT_EQ(chartInfo.maxCombo, 0);
    EXPECT_EQ(chartInfo.maxScore, 0);
    EXPECT_EQ(FindFreeNoteSlot(), 0);
    EXPECT_EQ(FindFreeTempoSlot(), 0);
    EXPECT_EQ(fake::PathOf(backgroundImage.handle), "_graphic/_null.png");
    EXPECT_EQ(fake::PathOf(headerImage.handle), "_graphic/header.png");
    EXPECT_EQ(chartInfo.bgaPresent, 0);
    // An empty file reads the same.
    SetPattern("empty.ksq", "");
    LoadPattern("empty.ksq");
    EXPECT_EQ(chartInfo.bpm, -1.0);
    EXPECT_EQ(FindFreeNoteSlot(), 0);
}

TEST_F(LoadTest, LoadDuringPlaybackStopsTheOldMusicWithoutPausingTheMovie) {
    fake::SetFile("./patterns/s.ogg", "x");
    fake::SetFile("./patterns/m.ogv", "x");
    SetPattern("p.ksq", CrLf({"#bga:m.ogv", "#bgm:s.ogg"}));
    LoadPattern("p.ksq");
    int oldMusic = bgmSound;
    // Flags set as in a running playback, so the second load has something to stop.
    playing = 1;
    bgmStarted = 1;
    movieStarted = 1;
    fake::ClearCalls();
    LoadPattern("p.ksq");
    // The old movie is released and bgaPresent cleared before the reset, so only the music stops.
    EXPECT_EQ(fake::CallTexts("StopSoundPlayback"), Calls{"StopSoundPlayback(" + H(oldMusic) + ")"});
    EXPECT_EQ(fake::CountCalls("PauseImageMovie"), 0);
    // The load clears playing and bgmStarted but leaves movieStarted as it found it.
    EXPECT_EQ(playing, 0);
    EXPECT_EQ(bgmStarted, 0);
    EXPECT_EQ(movieStarted, 1);
}

TEST_F(LoadTest, ReloadReadsDataAndKeepsMedia) {
    for (const char* path : {"./patterns/bg.png", "./patterns/m.ogv", "./patterns/s.ogg"}) fake::SetFile(path, "x");
    SetPattern("p.ksq",
               CrLf({"#title:Before", "#bpm:120", "#background:bg.png", "#bga:m.ogv", "#bgm:s.ogg", "#p:001:1:1000"}));
    LoadPattern("p.ksq");
    ASSERT_EQ(chartInfo.bgaPresent, 1);
    int bg = backgroundImage.handle, header = headerImage.handle, movie = movieImage.handle, music = bgmSound;
    playing = 1;
    // The new text names other media. A reload that loaded them would show LoadImageFile calls in
    // the trace, and none appear.
    SetPattern("p.ksq", CrLf({"#title:After", "#bpm:90", "#background:other.png", "#header:z", "#bga:m.ogv",
                              "#bgm:s.ogg", "#p:002:3:1111", "#b:003:60:1"}));
    fake::ClearCalls();

    ReloadPatternData("p.ksq");

    // A running playback ends as a stop does, movie included; no media is touched.
    EXPECT_EQ(
        fake::CallTextsOf({"StopSoundPlayback", "PauseImageMovie", "LoadImageFile", "OpenTextFile", "CloseTextFile"}),
        (Calls{"StopSoundPlayback(" + H(music) + ")", "PauseImageMovie(" + H(movie) + ",0)",
               "OpenTextFile(\"./patterns/p.ksq\",0)", "CloseTextFile(2)"}));
    EXPECT_EQ(fake::CountCalls("ReleaseHandle"), 4);  // the hand-clap voices only
    EXPECT_EQ(backgroundImage.handle, bg);
    EXPECT_EQ(headerImage.handle, header);
    EXPECT_EQ(movieImage.handle, movie);
    EXPECT_EQ(bgmSound, music);
    EXPECT_TRUE(fake::IsLive(movie));
    EXPECT_EQ(chartInfo.bgaPresent, 1);  // still loaded, so still shown
    EXPECT_EQ(chartInfo.title, "After");
    EXPECT_EQ(chartInfo.bpm, 90);
    ASSERT_EQ(UsedNoteCount(), 4);
    EXPECT_EQ(notes[0].measure, 2);
    EXPECT_EQ(UsedTempoCount(), 2);
    // "1111" is four single notes.
    EXPECT_EQ(chartInfo.maxCombo, 4);
    // The tempo line sits at measure 3, two measures or eight beats in, timed at the new start
    // tempo: 8 × 60000 / 90 ms.
    EXPECT_DOUBLE_EQ(tempoTable[1].timeMs, 8 * 60000.0 / 90);
}

// Holds, drags and flashes that ran in the chart being replaced point into it: every load ends
// them, as a rewind does.
TEST_F(LoadTest, LoadsEndRunningSpansAndEffects) {
    SetPattern("p.ksq", CrLf({"#bpm:120", "#p:001:1:2003"}));
    // Once by reload and once by full load: hold, drag and effect flags set after the first load
    // must be cleared either way.
    for (bool full : {false, true}) {
        LoadPattern("p.ksq");
        playing = 1;
        upperLaneHolds[0].active = lowerLaneHolds[3].active = 1;
        dragStates[0].active = dragStates[1].active = 1;
        effectSlots[0].active = effectSlots[15].active = 1;
        if (full) {
            LoadPattern("p.ksq");
        } else {
            ReloadPatternData("p.ksq");
        }
        EXPECT_EQ(upperLaneHolds[0].active + lowerLaneHolds[3].active, 0) << full;
        EXPECT_EQ(dragStates[0].active + dragStates[1].active, 0) << full;
        EXPECT_EQ(effectSlots[0].active + effectSlots[15].active, 0) << full;
    }
}

// A tempo line whose third field has no "1" times the same whatever was loaded before: its
// change lies one measure on, as in a fresh start.
TEST_F(LoadTest, TempoLineWithoutPositionTimesTheSameAfterAnyChart) {
    SetPattern("plain.ksq", CrLf({"#bpm:120", "#b:002:150:0000"}));
    // other.ksq, loaded in between, has tempo lines whose "1" sits at later places. plain.ksq must
    // time its change the same afterwards, by full load and by reload.
    SetPattern("other.ksq", CrLf({"#bpm:120", "#b:002:150:0001", "#b:003:90:01"}));
    LoadPattern("plain.ksq");
    const double first = tempoTable[1].timeMs;
    // A change one measure after measure 2 lies at the start of measure 3: two measures of 2000 ms
    // each at 120.
    EXPECT_DOUBLE_EQ(first, 4000);  // beat 8 at 120
    LoadPattern("other.ksq");
    LoadPattern("plain.ksq");
    EXPECT_DOUBLE_EQ(tempoTable[1].timeMs, first);
    LoadPattern("other.ksq");
    ReloadPatternData("plain.ksq");
    EXPECT_DOUBLE_EQ(tempoTable[1].timeMs, first);
}

TEST_F(LoadTest, UnusableMeasureScalesBecomeOne) {
    // Zero, negative, non-numeric, infinite, NaN and overflowing values all give scale 1.0. The
    // hold then spans 17 steps, and the change at measure 5 scrolls 4 × 1440 = 5760 ticks.
    for (const char* value : {"0", "-2", "abc", "inf", "nan", "1e999"}) {
        SetPattern("s.ksq", CrLf({"#bpm:120", std::string("#measure:") + value, "#b:005:180:1", "#p:001:1:200000003"}));
        LoadPattern("s.ksq");
        EXPECT_EQ(chartInfo.measureScale, 1.0) << value;
        EXPECT_EQ(chartInfo.maxCombo, 17) << value;
        EXPECT_DOUBLE_EQ(tempoTable[1].scroll, 5760) << value;
    }
}

TEST_F(LoadTest, MeasureScaleIsAppliedAfterTheWholeFile) {
    // "major" comes last, yet it still applies to the notes and tempo lines read before it. The
    // hold spans 33 steps and the scroll halves to 2880.
    SetPattern("s.ksq", CrLf({"#p:001:1:200000003", "#bpm:120", "#b:005:180:1", "#major:2"}));
    LoadPattern("s.ksq");
    EXPECT_EQ(chartInfo.maxCombo, 33);
    EXPECT_DOUBLE_EQ(tempoTable[1].scroll, 2880);
    EXPECT_EQ(notes[1].tick, 1440);  // ticks do not depend on it
}

TEST_F(LoadTest, FileWithLfLineEndsLoadsAsItsCrLfTwin) {
    SetPattern("crlf.ksq", "#title:Song\r\n#bpm:120\r\n#p:001:1:1111\r\n#p:002:2:0101\r\n");
    LoadPattern("crlf.ksq");
    const int crLfNotes = FindFreeNoteSlot();
    const int crLfMaxCombo = chartInfo.maxCombo;

    SetPattern("lf.ksq", "#title:Song\n#bpm:120\n#p:001:1:1111\n#p:002:2:0101\n");
    LoadPattern("lf.ksq");
    EXPECT_EQ(chartInfo.title, "Song");
    EXPECT_EQ(chartInfo.bpm, 120.0);
    // "1111" and "0101" give 4 + 2 notes.
    EXPECT_EQ(FindFreeNoteSlot(), 6);
    EXPECT_EQ(FindFreeNoteSlot(), crLfNotes);
    EXPECT_EQ(chartInfo.maxCombo, crLfMaxCombo);
}

TEST_F(LoadTest, ByteOrderMarkIsNotPartOfTheFirstLine) {
    // The three bytes before "#" are the UTF-8 byte order mark.
    SetPattern("bom.ksq", "\xEF\xBB\xBF#title:Marked\r\n");
    LoadPattern("bom.ksq");
    EXPECT_EQ(chartInfo.title, "Marked");
}

TEST_F(LoadTest, DataOnlyFixture) {
    SetPattern("data_only.ksq", FixtureBytes("data_only.ksq"));
    LoadPattern("data_only.ksq");
    EXPECT_EQ(chartInfo.title, "Only Data");
    EXPECT_EQ(chartInfo.maxCombo, 4);
    EXPECT_EQ(chartInfo.maxScore, ScoreForCombo(4));
    EXPECT_EQ(notes[3].tick, 1440);
}

}  // namespace

namespace {

// The loader carries the free-slot search from line to line; the pool must come out exactly as
// a search from the start for every note would fill it.
TEST_F(LoadTest, NoteSlotsMatchASearchFromTheStartForEveryNote) {
    // A fixed seed gives the same 400 lines each run. Each value has a three-digit measure from
    // 010 to 099, a lane from 0 to 5 and 1 to 16 places. The kinds hold "0" four times so empty
    // places are frequent.
    std::mt19937 random(7);
    std::vector<std::string> values;
    std::string text = "#bpm:120\r\n";
    const std::string kinds = "0000-123456789xXsSRGgaAzZ";
    for (int i = 0; i < 400; ++i) {
        std::string value = "0" + std::to_string(10 + random() % 90) + ":" + std::to_string(random() % 6) + ":";
        int n = 1 + random() % 16;
        for (int k = 0; k < n; ++k) value += kinds[random() % kinds.size()];
        values.push_back(value);
        text += "#p:" + value + "\r\n";
    }
    SetPattern("r.ksq", text);
    // A data-only reload, so the pool fills without any media loads.
    ReloadPatternData("r.ksq");
    std::vector<Note> loaded(notes, notes + kNoteCount);

    // The reference pass, in which every note asks FindFreeNoteSlot from the start of the pool.
    ResetChart();
    for (const std::string& value : values) {
        // The value is "0NN:L:" followed by the places, so byte 4 is the lane and the places start
        // at byte 6.
        int lane = value[4] - '0';
        int n = static_cast<int>(value.size()) - 6;
        // Lines with one place or a lane outside 1 to 4 store nothing here, so the loader must
        // skip them too; n − 1 is also a divisor in the tick below.
        if (n < 2 || lane < 1 || lane > 4) continue;
        int measure = std::stoi(value.substr(0, 3));
        for (int k = 1; k <= n; ++k) {
            char c = value[5 + k];
            if (c == '0' || c == '-') continue;
            int slot = FindFreeNoteSlot();
            // A full pool ends only this line's loop; later lines still try.
            if (slot < 0) break;
            // The tick is the integer step 1440 / (n − 1) times the place index, plus 1440 per
            // earlier measure. The last four fields keep the slot's current values, so only the
            // loaded fields are compared.
            notes[slot] = Note{lane,
                               measure,
                               std::string(1, c),
                               n,
                               k,
                               (1440 / (n - 1)) * (k - 1) + 1440 * (measure - 1),
                               notes[slot].reached,
                               notes[slot].spanHandled,
                               notes[slot].visible,
                               notes[slot].paired};
        }
    }
    for (int i = 0; i < kNoteCount; ++i) {
        ASSERT_EQ(loaded[i].kind, notes[i].kind) << i;
        ASSERT_EQ(loaded[i].lane, notes[i].lane) << i;
        ASSERT_EQ(loaded[i].measure, notes[i].measure) << i;
        ASSERT_EQ(loaded[i].position, notes[i].position) << i;
        ASSERT_EQ(loaded[i].tick, notes[i].tick) << i;
    }
    // Makes sure the random lines filled enough of the pool for the slot-by-slot comparison to
    // cover many notes.
    EXPECT_GT(UsedNoteCount(), 500);
}

}  // namespace
