// What the program may rely on from the kit, checked against the fake kit and the real kit
// alike: this file is built once with each, so the unit tests' kit cannot drift from the real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "tests/contract/world.h"

namespace {

class Contract : public ::testing::Test {
protected:
    void SetUp() override { world::Fresh(); }
};

// ---- Text lines and their ends -----------------------------------------------------------

// Every line of the file as the program reads it: while not at the end, one line per call.
std::vector<std::string> ReadLines(const std::string& path, int size = 256) {
    std::vector<std::string> lines;
    FileHandle h = OpenTextFile(path.c_str(), 0);
    EXPECT_NE(h, 0) << path;
    if (h == 0) return lines;
    std::vector<char> buffer(size);
    for (int guard = 0; IsTextFileAtEnd(h) == 0 && guard < 1000; ++guard) {
        const int n = ReadTextLine(buffer.data(), size, h);
        EXPECT_GE(n, 0);
        if (n < 0) break;
        EXPECT_EQ(std::string(buffer.data()).size(), static_cast<std::size_t>(n));
        lines.push_back(buffer.data());
    }
    EXPECT_EQ(CloseTextFile(h), 0);
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class TextLines : public Contract, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TextLines, AreDeliveredAsWritten) {
    EXPECT_EQ(ReadLines(world::PutFile("t.txt", GetParam().bytes)), GetParam().lines);
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(Ends, TextLines,
                         ::testing::Values(LineCase{"CrLf", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
                                           LineCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                                           LineCase{"EmptyLinesKept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
                                           LineCase{"LoneCrStaysInTheLine", "a\rb\r\nc", {"a\rb", "c"}},
                                           LineCase{"CrBeforeCrLfStays", "a\r\r\nb", {"a\r", "b"}},
                                           LineCase{"NulEndsALine", std::string("ab\0cd\r\n", 7), {"ab", "cd"}},
                                           LineCase{"Utf8MarkDropped", kUtf8Mark + "a\r\nb", {"a", "b"}},
                                           LineCase{"EmptyFile", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files written on Linux end their lines with LF alone, and a bad byte never hides a line end.
class LinuxTextLines : public Contract, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LinuxTextLines, AreDeliveredAsWritten) {
    EXPECT_EQ(ReadLines(world::PutFile("t.txt", GetParam().bytes)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LinuxTextLines,
    ::testing::Values(LineCase{"LoneLfEndsALine", "a=1\nb=2\n", {"a=1", "b=2"}},
                      LineCase{"LfAndCrLfMixed", "a\r\nb\n\nc", {"a", "b", "", "c"}},
                      LineCase{"LoneCrBeforeLf", "a\rb\n", {"a\rb"}},
                      LineCase{"BadUtf8ByteBecomesFffd", kUtf8Mark + "a\xFFz\nc", {"a\xEF\xBF\xBDz", "c"}},
                      LineCase{"BadByteBeforeLineEnd", kUtf8Mark + "a\x80\r\nb", {"a\xEF\xBF\xBD", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contract, LongLineComesInPiecesOneByteShorterThanTheBuffer) {
    const std::string line(300, 'x');
    EXPECT_EQ(ReadLines(world::PutFile("long.txt", line + "\r\ny"), 256),
              (std::vector<std::string>{line.substr(0, 255), line.substr(255), "y"}));
}

TEST_F(Contract, TextFileAtItsEndStaysThere) {
    FileHandle h = OpenTextFile(world::PutFile("t.txt", "a\r\n").c_str(), 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(IsTextFileAtEnd(h), 0);
    char buffer[16];
    EXPECT_EQ(ReadTextLine(buffer, sizeof buffer, h), 1);
    EXPECT_NE(IsTextFileAtEnd(h), 0);
    EXPECT_EQ(ReadTextLine(buffer, sizeof buffer, h), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(CloseTextFile(h), 0);
}

// ---- Handles and the -1 rules ------------------------------------------------------------

TEST_F(Contract, WhatCannotBeOpenedFailsWithItsFailureValue) {
    const std::string missing = world::Root() + "/missing.png";
    EXPECT_EQ(LoadImageFile(missing.c_str(), 0), -1);
    EXPECT_EQ(LoadSoundFile(missing.c_str(), 3, -1), -1);
    EXPECT_EQ(OpenTextFile(missing.c_str(), 0), 0);  // the one operation whose failure is 0
    EXPECT_EQ(OpenTextFile(world::PutFolder("dir").c_str(), 0), 0);
    ImageHandle cells[2] = {7, 7};
    EXPECT_EQ(LoadImageTiles(missing.c_str(), 2, 2, 1, 4, 4, cells, 0), -1);
    EXPECT_EQ(cells[0], -1);
    EXPECT_EQ(cells[1], -1);
}

// Every handle operation given `h` does nothing and answers -1.
void ExpectInvalid(int h) {
    int w = 77;
    int hh = 77;
    EXPECT_EQ(QueryImageSize(h, &w, &hh), -1) << h;
    EXPECT_EQ(w, 77) << h;  // outputs untouched
    EXPECT_EQ(hh, 77) << h;
    EXPECT_EQ(ReleaseHandle(h, 0), -1) << h;
    EXPECT_EQ(StartImageMovie(h, 1, 0), -1) << h;
    EXPECT_EQ(PauseImageMovie(h, 0), -1) << h;
    EXPECT_EQ(SeekImageMovie(h, 0), -1) << h;
    EXPECT_EQ(IsImageMoviePlaying(h), -1) << h;
    EXPECT_EQ(QueryImageMoviePosition(h), -1) << h;
    EXPECT_EQ(StartSoundPlayback(h, 1, 1), -1) << h;
    EXPECT_EQ(SetSoundSamplePosition(0, h), -1) << h;
    EXPECT_EQ(StopSoundPlayback(h), -1) << h;
    EXPECT_EQ(SetSoundStartTime(0.0, h), -1) << h;
}

TEST_F(Contract, InvalidHandlesAnswerMinusOne) {
    for (int h : {-1, 0, 4711}) ExpectInvalid(h);
}

TEST_F(Contract, ReleasedHandleIsInvalidAndNeverGivenOutAgain) {
    const std::string path = world::PutStillPicture("a.png");
    ImageHandle first = LoadImageFile(path.c_str(), 0);
    ASSERT_NE(first, -1);
    int w = 0;
    int h = 0;
    EXPECT_EQ(QueryImageSize(first, &w, &h), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(ReleaseHandle(first, 0), 0);
    ExpectInvalid(first);
    ImageHandle second = LoadImageFile(path.c_str(), 0);
    EXPECT_NE(second, -1);
    EXPECT_NE(second, first);
    EXPECT_EQ(ReleaseHandle(second, 0), 0);
}

TEST_F(Contract, InvalidTextFileAnswersMinusOne) {
    FileHandle h = OpenTextFile(world::PutFile("t.txt", "a").c_str(), 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(CloseTextFile(h), 0);
    for (FileHandle bad : {h, 0, -1, 4711}) {
        char buffer[8] = "z";
        EXPECT_EQ(ReadTextLine(buffer, sizeof buffer, bad), -1) << bad;
        EXPECT_NE(IsTextFileAtEnd(bad), 0) << bad;
        EXPECT_EQ(CloseTextFile(bad), -1) << bad;
    }
}

// ---- Timed sound starts before start-up -------------------------------------------------------

// The program loads its sounds once the kit is up, but nothing ties a due time to the window:
// it is taken, cancelled and refused as it is later.
TEST_F(Contract, TimedStartIsTakenBeforeStartUp) {
    EXPECT_EQ(CancelPendingSoundStarts(), 0);  // nothing loaded, nothing pending
    const SoundHandle sound = LoadSoundFile(world::PutSound("clap.wav").c_str(), 3, -1);
    ASSERT_NE(sound, -1);
    for (double ms : {0.0, 250.0, -1.0, -1e9, 4e9}) EXPECT_EQ(SetSoundStartTime(ms, sound), 0) << ms;
    for (double ms : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(SetSoundStartTime(ms, sound), -1) << ms;
    }
    EXPECT_EQ(CancelPendingSoundStarts(), 0);
    EXPECT_EQ(CancelPendingSoundStarts(), 0);
    EXPECT_EQ(SetSoundStartTime(100.0, sound), 0);  // the handle outlives a cancel
    EXPECT_EQ(ReleaseHandle(sound, 0), 0);
    ExpectInvalid(sound);
    EXPECT_EQ(CancelPendingSoundStarts(), 0);
}

// ---- Movie queries on a still picture ----------------------------------------------------

TEST_F(Contract, StillPictureIsNoPlayingMovie) {
    ImageHandle still = LoadImageFile(world::PutStillPicture("a.png").c_str(), 0);
    ASSERT_NE(still, -1);
    EXPECT_EQ(IsImageMoviePlaying(still), 0);
    ReleaseHandle(still, 0);
}

// A valid handle that shows no movie is a movie at its start, not an invalid handle.
TEST_F(Contract, StillPictureMoviePositionIsZero) {
    ImageHandle still = LoadImageFile(world::PutStillPicture("a.png").c_str(), 0);
    ASSERT_NE(still, -1);
    EXPECT_EQ(QueryImageMoviePosition(still), 0);
    ReleaseHandle(still, 0);
}

// ---- Directory search ----------------------------------------------------------------------

struct Found {
    std::string name;
    unsigned attrib;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) { *os << f.name << ":" << std::hex << f.attrib; }

// Every entry the search reports, in its order; empty when _findfirst finds nothing.
std::vector<Found> Search(const std::string& pattern) {
    std::vector<Found> found;
    FindData data{};
    std::intptr_t h = _findfirst(pattern.c_str(), &data);
    if (h == -1) return found;
    int guard = 0;
    do {
        found.push_back({data.name, data.attrib});
    } while (_findnext(h, &data) == 0 && ++guard < 1000);
    EXPECT_EQ(_findnext(h, &data), -1);  // stays at its end
    EXPECT_EQ(_findclose(h), 0);
    EXPECT_EQ(_findclose(h), -1);
    return found;
}

std::vector<Found> Sorted(std::vector<Found> v) {
    std::sort(v.begin(), v.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    return v;
}

TEST_F(Contract, SearchReportsFoldersAndFilesWithTheirAttributes) {
    world::PutFile("songs/a.ksq", "x");
    world::PutFile("songs/B.KSQ", "x");
    world::PutFile("songs/c.txt", "x");
    world::PutFolder("songs/sub.ksq");
    world::PutFile("songs/sub.ksq/inner.ksq", "x");
    const std::string songs = world::Root() + "/songs";
    EXPECT_EQ(Sorted(Search(songs + "/*")),
              (std::vector<Found>{
                  {".", 0x10}, {"..", 0x10}, {"B.KSQ", 0x20}, {"a.ksq", 0x20}, {"c.txt", 0x20}, {"sub.ksq", 0x10}}));
    // The wildcard ignores letter case and matches folders too.
    EXPECT_EQ(Sorted(Search(songs + "/*.ksq")),
              (std::vector<Found>{{"B.KSQ", 0x20}, {"a.ksq", 0x20}, {"sub.ksq", 0x10}}));
}

TEST_F(Contract, SearchThatFindsNothingGivesMinusOne) {
    world::PutFile("songs/a.txt", "x");
    EXPECT_TRUE(Search(world::Root() + "/songs/*.ksq").empty());
    EXPECT_TRUE(Search(world::Root() + "/nowhere/*").empty());
    FindData data{};
    EXPECT_EQ(_findfirst((world::Root() + "/nowhere/*").c_str(), &data), -1);
    EXPECT_EQ(_findnext(4711, &data), -1);
    EXPECT_EQ(_findclose(4711), -1);
}

TEST_F(Contract, SearchMarksReadOnlyFiles) {
    if (!world::PutReadOnlyFile("songs/locked.ksq", "x")) GTEST_SKIP() << "this kit can write every file here";
    EXPECT_EQ(Search(world::Root() + "/songs/locked.ksq"), (std::vector<Found>{{"locked.ksq", 0x21}}));
}

// Names come in order of their upper-cased letters, "." and ".." first, whatever order the
// folder holds them in: "_" sorts after the letters, as it does among capitals.
TEST_F(Contract, SearchListsInNameOrderWithoutLetterCase) {
    for (const char* name : {"b.ksq", "_c.ksq", "C.ksq", "a2.ksq", "A1.ksq"}) {
        world::PutFile(std::string("p/") + name, "x");
    }
    world::PutFolder("p/B");
    std::vector<std::string> names;
    for (const Found& f : Search(world::Root() + "/p/*")) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A1.ksq", "a2.ksq", "B", "b.ksq", "C.ksq", "_c.ksq"}));
}

// Beyond ASCII, names are compared as Windows compares them: UTF-16 code units upper-cased one by
// one, as unsigned numbers. So case never splits a script, a character outside the BMP sorts by its
// surrogates (before the full-width forms and half-width katakana), and µ sorts as capital Mu.
TEST_F(Contract, SearchListsInUtf16OrderOfUpperCasedNames) {
    const std::vector<std::string> order{".",
                                         "..",
                                         "apfel",
                                         "Zebra",
                                         "\u00e0b",
                                         "\u00c4rger",
                                         "\u00dcrz",
                                         "\u00ffa",
                                         "\u017da",
                                         "\u03b1\u03b2",
                                         "\u0392z",
                                         "\u00b5",
                                         "\u0434\u043e\u043c",
                                         "\u042fz",
                                         "\u30a2",
                                         "\u6f22",
                                         "\U0001F600",
                                         "\U00020BB7\u91ce\u5bb6",
                                         "\uff41\uff22e",
                                         "\uff22\uff11",
                                         "\uff71"};
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it != "." && *it != "..") world::PutFile("p/" + *it, "x");
    }
    std::vector<std::string> names;
    for (const Found& f : Search(world::Root() + "/p/*")) names.push_back(f.name);
    EXPECT_EQ(names, order);
}

// ---- The millisecond clock -------------------------------------------------------------------

TEST_F(Contract, ClockIsMaskedTo31Bits) {
    const long long start = GetMillisecondClock(0);
    ASSERT_GE(start, 0);
    for (long long step = 1; step <= 3; ++step) {
        world::StepClock();
        const int now = GetMillisecondClock(0);
        EXPECT_EQ(now, (start + step * world::kClockStep) % (1LL << 31)) << "step " << step;
        EXPECT_GE(now, 0);
    }
}

// ---- The program's log lines and the user's folder --------------------------------------------

TEST_F(Contract, LogLineIsTakenAndNoTextIsRefused) {
    EXPECT_EQ(WriteLogLine("No config.ini: the defaults are used"), 0);
    EXPECT_EQ(WriteLogLine(""), 0);
    EXPECT_EQ(WriteLogLine(nullptr), -1);
}

// A program that is not installed (as these tests are) keeps its folder: nothing to enter.
TEST_F(Contract, NotInstalledTheUsersFolderIsNotEntered) {
    char before[4096] = {};
    const unsigned length = GetModuleFileNameA(nullptr, before, sizeof before);
    EXPECT_EQ(EnterUserFolder(), 0);
    char after[4096] = {};
    EXPECT_EQ(GetModuleFileNameA(nullptr, after, sizeof after), length);
    EXPECT_STREQ(after, before);
}

}  // namespace
