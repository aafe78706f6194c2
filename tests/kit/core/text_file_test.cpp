/*
 * Checks the text reader on real files in a temporary folder: line ends, the encodings, bytes that
 * are not valid text, the 255-byte piece limit, the file-size limit, odd paths and handles, and
 * random bytes. Each test writes its bytes with TempDir, opens them with OpenTextFile and reads
 * them through ReadAll. ReadLinesAndClose, which ReadAll calls, also checks that every returned
 * count equals the length of the delivered string. The LineRules cases pair raw bytes with the
 * exact lines expected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/core/log_lines.h"
#include "platform/kit.h"
#include "platform/text/text_decode.h"
#include "platform/text/text_file.h"
#include "tests/kit/core/read_lines.h"
#include "tests/kit/core/temp_dir.h"

namespace {

// kMark is the UTF-8 byte order mark; kReplacement is U+FFFD encoded in UTF-8.
const std::string kMark = "\xEF\xBB\xBF";
const std::string kReplacement = "\xEF\xBF\xBD";

// Every line the reader delivers with a buffer of `size` bytes, until the end.
std::vector<std::string> ReadAll(const std::string& path, int size = 256) {
    // A failed open gives 0. EXPECT lets the test go on, and IsTextFileAtEnd(0) is nonzero, so a
    // missing file reads as no lines at all.
    FileHandle f = OpenTextFile(path.c_str(), 0);
    EXPECT_NE(f, 0) << path;
    return ReadLinesAndClose(f, size);
}

using Lines = std::vector<std::string>;

struct LineCase {
    const char* name;
    std::string bytes;
    Lines expected;
};

// Prints the case name instead of the raw bytes, which may not be printable.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineRules : public ::testing::TestWithParam<LineCase> {};

// Each case gets its own TempDir, so every file is written fresh and removed afterwards.
TEST_P(LineRules, GivesLinesAsWritten) {
    TempDir dir;
    std::string path = dir.Write("t.txt", GetParam().bytes);
    EXPECT_EQ(ReadAll(path), GetParam().expected);
}

// CR LF, a lone LF and NUL each end a line, while a lone CR stays in the text: "a\r\r\n" gives
// "a\r". The UTF-16 cases give their lengths because they hold NULs: 14 bytes are the 2-byte mark
// and 12 bytes of text. Invalid UTF-8 becomes replacements: "\xC0\xAF" gives two and the three
// surrogate bytes give three. An odd final byte or a lone surrogate in UTF-16 becomes one
// replacement.
INSTANTIATE_TEST_SUITE_P(
    TextReader, LineRules,
    ::testing::Values(
        LineCase{"CrLf", "a=1\r\nb=2\r\n", {"a=1", "b=2"}}, LineCase{"NoFinalLineEnd", "a=1\r\nb=2", {"a=1", "b=2"}},
        LineCase{"EmptyLinesKept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        LineCase{"LfOnlyEndsLine", "a=1\nb=2\n", {"a=1", "b=2"}},
        LineCase{"LfOnlyNoFinalLineEnd", "a=1\nb=2", {"a=1", "b=2"}},
        LineCase{"EmptyLfLinesKept", "a\n\nb", {"a", "", "b"}},
        LineCase{"MixedLineEnds", "a\r\nb\nc\r\n\nd", {"a", "b", "c", "", "d"}},
        LineCase{"CrBeforeCrLfStays", "a\r\r\nb", {"a\r", "b"}},
        LineCase{"LoneCrStaysInLine", "a\rb\r\nc", {"a\rb", "c"}},
        LineCase{"NulEndsLine", std::string("ab\0cd\r\n", 7), {"ab", "cd"}},
        LineCase{"Utf8Mark", "\xEF\xBB\xBFkey=\xE3\x81\x82\r\n", {"key=\xE3\x81\x82"}},
        LineCase{"Utf8WithoutMark", "title=\xE6\x9B\xB2\r\n", {"title=\xE6\x9B\xB2"}},
        LineCase{"Utf16LeMark",
                 std::string("\xFF\xFE"
                             "a\0=\0"
                             "1\0\r\0\n\0"
                             "\x42\x30",
                             14),
                 {"a=1", "\xE3\x81\x82"}},
        LineCase{"Utf16BeMark",
                 std::string("\xFE\xFF"
                             "\0a\0=\0"
                             "1\0\r\0\n"
                             "\x30\x42",
                             14),
                 {"a=1", "\xE3\x81\x82"}},
        LineCase{"ShiftJisWithoutMark",
                 "#title:\x83\x65\x83\x58\x83\x67\x82\xCC\x8B\xC8;\r\n#artist:\x93\xFA\x96\x7B;\r\n",
                 {"#title:\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x81\xAE\xE6\x9B\xB2;",
                  "#artist:\xE6\x97\xA5\xE6\x9C\xAC;"}},
        // Bytes that are no UTF-8 in text read as UTF-8 become U+FFFD before lines are cut, so the
        // line ends after them still end their lines.
        LineCase{"CutTwoByteLeadBeforeCrLf",
                 kMark + "#title:Caf\xC3\r\n#bpm:120\r\n",
                 {"#title:Caf" + kReplacement, "#bpm:120"}},
        LineCase{"CutThreeByteLeadBeforeCrLf",
                 kMark + "#title:\xE6\x9B\r\n#bpm:120\r\n",
                 {"#title:" + kReplacement, "#bpm:120"}},
        LineCase{"CutFourByteLeadBeforeNul", kMark + std::string("a\xF0\x9F\x8E\0b\r\n", 8), {"a" + kReplacement, "b"}},
        LineCase{"CutLeadBeforeLoneLf", kMark + "a\xE3\nb\n", {"a" + kReplacement, "b"}},
        LineCase{"LeadAtTheVeryEnd", kMark + "a\r\nb\xF0", {"a", "b" + kReplacement}},
        LineCase{"StrayAndForbiddenBytes",
                 kMark + "\x80x\xC0\xAFy\xFF\r\nz",
                 {kReplacement + "x" + kReplacement + kReplacement + "y" + kReplacement, "z"}},
        LineCase{"SurrogateAndOverlong",
                 kMark + "\xED\xA0\x80|\xE0\x80\xAF\r\n",
                 {kReplacement + kReplacement + kReplacement + "|" + kReplacement + kReplacement + kReplacement}},
        LineCase{"ValidCharactersStay",
                 kMark + "\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5\r\n",
                 {"\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5"}},
        // Neither UTF-8 nor CP932 and mostly Japanese UTF-8: the detector's UTF-8 is cleaned likewise.
        LineCase{"DetectedUtf8WithACutCharacter",
                 "#title:\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x9B\xB2\xE3\x81\xA7\xE3\x81\x99\x80\r\n"
                 "#artist:\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C\xE6\x89\x8B\xE3\x81\xA7\xE3\x81\x99\xE3\r\n",
                 {"#title:\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x9B\xB2\xE3\x81\xA7\xE3\x81\x99" +
                      kReplacement,
                  "#artist:\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C\xE6\x89\x8B\xE3\x81\xA7\xE3\x81\x99" +
                      kReplacement}},
        LineCase{"CutUtf16Unit",
                 std::string("\xFF\xFE"
                             "a\0\r\0\n\0b",
                             9),
                 {"a", kReplacement}},
        LineCase{"LoneUtf16Surrogate",
                 std::string("\xFF\xFE"
                             "\x00\xD8"
                             "a\0\r\0\n\0"
                             "b\0",
                             12),
                 {kReplacement + "a", "b"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The buffer holds 256 bytes including the NUL, so a piece has at most 255 bytes: 600 = 255 + 255
// + 90. The line end is taken with the last piece, so "next" follows it directly.
TEST(TextReader, LongLineComesInPiecesOf255Bytes) {
    TempDir dir;
    std::string line(600, 'x');
    std::string path = dir.Write("long.txt", line + "\r\nnext\r\n");
    EXPECT_EQ(ReadAll(path), (Lines{std::string(255, 'x'), std::string(255, 'x'), std::string(90, 'x'), "next"}));
}

// A 255-byte line fills the buffer exactly. Its line end must still be consumed without producing
// an empty line; this is checked for CR LF and for LF.
TEST(TextReader, LineOfExactlyTheLimitEndsThere) {
    TempDir dir;
    for (const char* end : {"\r\n", "\n"}) {
        std::string path = dir.Write("exact.txt", std::string(255, 'y') + end + "z" + end);
        EXPECT_EQ(ReadAll(path), (Lines{std::string(255, 'y'), "z"})) << (end[0] == '\n' ? "LF" : "CR LF");
    }
}

// LF-only files of each kind must split the same way as CR LF ones.
TEST(TextReader, LfOnlyFilesOfEveryKindReadLineByLine) {
    TempDir dir;
    std::string settings = dir.Write("config.ini", "resolution=720\nvsync=0\nlanguage=en\n");
    EXPECT_EQ(ReadAll(settings), (Lines{"resolution=720", "vsync=0", "language=en"}));
    std::string skin = dir.Write("skin.ini", "name=lf\nnormal=n.png\nthumbnail=t.png\n");
    EXPECT_EQ(ReadAll(skin), (Lines{"name=lf", "normal=n.png", "thumbnail=t.png"}));
    // CP932 text with LF endings: the detection and the decoding keep them.
    std::string pattern = dir.Write("lf.ksq", "#title:\x8B\xC8\n#bpm:120\n#p:001:1:1111\n");
    EXPECT_EQ(ReadAll(pattern), (Lines{"#title:曲", "#bpm:120", "#p:001:1:1111"}));
}

// The line is 1 + 100 × 3 = 301 bytes. The first piece stops at 1 + 84 × 3 = 253, because an 85th
// character would need 256 bytes. The remaining 48 bytes come as the second piece, and both pieces
// must be valid UTF-8.
TEST(TextReader, LongLineNeverCutsACharacter) {
    TempDir dir;
    std::string kana = "\xE3\x81\x82";  // three bytes
    std::string line = "k";
    for (int i = 0; i < 100; ++i) line += kana;  // 301 bytes
    std::string path = dir.Write("kana.txt", line + "\r\n");
    Lines lines = ReadAll(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 253u);  // "k" and 84 characters: a 85th would need 256 bytes
    EXPECT_EQ(lines[0] + lines[1], line);
    EXPECT_TRUE(kit::IsValidUtf8(lines[0]));
    EXPECT_TRUE(kit::IsValidUtf8(lines[1]));
}

// An empty file still opens to a nonzero handle, reports its end before any read, and closes with
// 0.
TEST(TextReader, EmptyFileIsAtEndAtOnce) {
    TempDir dir;
    std::string path = dir.Write("empty.txt", "");
    FileHandle f = OpenTextFile(path.c_str(), 0);
    ASSERT_NE(f, 0);
    EXPECT_NE(IsTextFileAtEnd(f), 0);
    EXPECT_EQ(CloseTextFile(f), 0);
}

// A missing file, a folder and a FIFO all give handle 0. Handles 0 and 12345 were never returned
// by an open: they report an end, and reading or closing them gives -1.
TEST(TextReader, MissingFileGivesZeroAndInvalidHandlesAreHarmless) {
    TempDir dir;
    EXPECT_EQ(OpenTextFile(dir.File("nothing.txt").c_str(), 0), 0);
    EXPECT_EQ(OpenTextFile(dir.Path().c_str(), 0), 0);  // a folder is no text file
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(OpenTextFile(dir.File("fifo").c_str(), 0), 0);  // refused without waiting for a writer
    char buffer[16] = "unchanged";
    EXPECT_NE(IsTextFileAtEnd(0), 0);
    EXPECT_EQ(ReadTextLine(buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(CloseTextFile(0), -1);
    EXPECT_NE(IsTextFileAtEnd(12345), 0);
}

// The file is written with mixed case and slashes but asked for in lower case with backslashes,
// and it must still be found.
TEST(TextReader, BackslashesAndLetterCaseOfWindowsPathsAreFound) {
    TempDir dir;
    dir.Write("Patterns/Song.KSQ", "#title:x;\r\n");
    std::string windowsStyle = dir.Path() + "\\patterns\\song.ksq";
    EXPECT_EQ(ReadAll(windowsStyle), (Lines{"#title:x;"}));
}

TEST(TextReader, FileBeyondTheLimitKeepsItsWholeLinesAndIsLogged) {
    TempDir dir;
    const std::string line = "#p:001:1:1000100010001000\r\n";  // 28 bytes
    // 1000 more lines than the limit can hold, so the file always runs past kTextFileLimit.
    const std::size_t lines = kit::kTextFileLimit / line.size() + 1000;
    std::string bytes = "#title:Huge\r\n";
    bytes.reserve(lines * line.size() + 32);
    for (std::size_t i = 0; i < lines; ++i) bytes += line;
    const std::string path = dir.Write("huge.ksq", bytes);
    kit::ClearRecentLogLines();

    const Lines read = ReadAll(path);

    // Whole lines up to the limit, the cut one left out: no half line reaches the program.
    ASSERT_EQ(read.size(), 1 + (kit::kTextFileLimit - 13) / line.size());
    EXPECT_EQ(read.front(), "#title:Huge");
    // The last line delivered is a whole note line with its CR LF removed.
    EXPECT_EQ(read.back(), line.substr(0, line.size() - 2));
    int named = 0;
    for (const std::string& logged : kit::RecentLogLines()) named += logged.find(path) != std::string::npos;
    // The cut must be logged exactly once, in a line that names the file's path.
    EXPECT_EQ(named, 1);
}

// A file of exactly the limit has no line ends, so it comes in 255-byte pieces. Joined, they give
// exactly kTextFileLimit bytes ending in 'y', and no log line is written.
TEST(TextReader, FileOfExactlyTheLimitIsReadWhole) {
    TempDir dir;
    std::string bytes(kit::kTextFileLimit - 1, 'x');
    bytes += 'y';
    const std::string path = dir.Write("limit.txt", bytes);
    kit::ClearRecentLogLines();
    std::string all;
    for (const std::string& piece : ReadAll(path)) all += piece;
    EXPECT_EQ(all.size(), kit::kTextFileLimit);
    EXPECT_EQ(all.back(), 'y');
    EXPECT_TRUE(kit::RecentLogLines().empty());
}

TEST(TextReader, BinaryBytesNeitherCrashNorOverrun) {
    TempDir dir;
    std::string bytes;
    unsigned seed = 12345;
    // A fixed-seed linear congruential generator gives the same 200000 bytes on every run; the
    // cast keeps bits 16 to 23 of the seed.
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    std::string path = dir.Write("noise.bin", bytes);
    FileHandle f = OpenTextFile(path.c_str(), 0);
    ASSERT_NE(f, 0);
    char buffer[257];
    // The reader is given 256 bytes, so an untouched byte 256 shows that nothing was written past
    // that size.
    buffer[256] = 'G';  // guard byte beyond the 256 the reader may use
    int reads = 0;
    // The cap of one million reads stops a reader that never reports its end.
    while (IsTextFileAtEnd(f) == 0 && reads < 1000000) {
        int n = ReadTextLine(buffer, 256, f);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 255);
        // The terminator at buffer[n] ties the returned count to the string actually written.
        ASSERT_EQ(buffer[n], '\0');
        ++reads;
    }
    EXPECT_EQ(buffer[256], 'G');
    // After the loop the reader must have reached the end, not just hit the cap.
    EXPECT_NE(IsTextFileAtEnd(f), 0);
    CloseTextFile(f);
}

}  // namespace
