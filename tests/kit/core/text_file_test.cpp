#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/text/text_decode.h"
#include "tests/kit/core/temp_dir.h"

namespace {

// Every line the reader delivers with a buffer of `size` bytes, until the end.
std::vector<std::string> ReadAll(const std::string& path, int size = 256) {
    std::vector<std::string> lines;
    FileHandle f = OpenTextFile(path.c_str(), 0);
    EXPECT_NE(f, 0) << path;
    std::vector<char> buffer(size);
    while (IsTextFileAtEnd(f) == 0) {
        int n = ReadTextLine(buffer.data(), size, f);
        EXPECT_EQ(n, static_cast<int>(std::string(buffer.data()).size()));
        lines.emplace_back(buffer.data());
        if (lines.size() > 10000) break;
    }
    CloseTextFile(f);
    return lines;
}

using Lines = std::vector<std::string>;

struct LineCase {
    const char* name;
    std::string bytes;
    Lines expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, DeliversLinesAsWritten) {
    TempDir dir;
    std::string path = dir.Write("t.txt", GetParam().bytes);
    EXPECT_EQ(ReadAll(path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    TextReader, LineRules,
    ::testing::Values(
        LineCase{"CrLf", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        LineCase{"NoFinalLineEnd", "a=1\r\nb=2", {"a=1", "b=2"}},
        LineCase{"EmptyLinesKept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        LineCase{"LfOnlyStaysInLine", "a=1\nb=2\n", {"a=1\nb=2\n"}},
        LineCase{"LoneCrStaysInLine", "a\rb\r\nc", {"a\rb", "c"}},
        LineCase{"NulEndsLine", std::string("ab\0cd\r\n", 7), {"ab", "cd"}},
        LineCase{"Utf8Mark", "\xEF\xBB\xBFkey=\xE3\x81\x82\r\n", {"key=\xE3\x81\x82"}},
        LineCase{"Utf8WithoutMark", "title=\xE6\x9B\xB2\r\n", {"title=\xE6\x9B\xB2"}},
        LineCase{"Utf16LeMark", std::string("\xFF\xFE" "a\0=\0" "1\0\r\0\n\0" "\x42\x30", 14), {"a=1", "\xE3\x81\x82"}},
        LineCase{"Utf16BeMark", std::string("\xFE\xFF" "\0a\0=\0" "1\0\r\0\n" "\x30\x42", 14), {"a=1", "\xE3\x81\x82"}},
        LineCase{"ShiftJisWithoutMark",
                 "#title:\x83\x65\x83\x58\x83\x67\x82\xCC\x8B\xC8;\r\n#artist:\x93\xFA\x96\x7B;\r\n",
                 {"#title:\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x81\xAE\xE6\x9B\xB2;",
                  "#artist:\xE6\x97\xA5\xE6\x9C\xAC;"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(TextReader, LongLineComesInPiecesOf255Bytes) {
    TempDir dir;
    std::string line(600, 'x');
    std::string path = dir.Write("long.txt", line + "\r\nnext\r\n");
    EXPECT_EQ(ReadAll(path), (Lines{std::string(255, 'x'), std::string(255, 'x'), std::string(90, 'x'), "next"}));
}

TEST(TextReader, LineOfExactlyTheLimitEndsThere) {
    TempDir dir;
    std::string path = dir.Write("exact.txt", std::string(255, 'y') + "\r\nz\r\n");
    EXPECT_EQ(ReadAll(path), (Lines{std::string(255, 'y'), "z"}));
}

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

TEST(TextReader, EmptyFileIsAtEndAtOnce) {
    TempDir dir;
    std::string path = dir.Write("empty.txt", "");
    FileHandle f = OpenTextFile(path.c_str(), 0);
    ASSERT_NE(f, 0);
    EXPECT_NE(IsTextFileAtEnd(f), 0);
    EXPECT_EQ(CloseTextFile(f), 0);
}

TEST(TextReader, MissingFileGivesZeroAndInvalidHandlesAreHarmless) {
    TempDir dir;
    EXPECT_EQ(OpenTextFile(dir.File("nothing.txt").c_str(), 0), 0);
    EXPECT_EQ(OpenTextFile(dir.Path().c_str(), 0), 0);  // a folder is no text file
    char buffer[16] = "unchanged";
    EXPECT_NE(IsTextFileAtEnd(0), 0);
    EXPECT_EQ(ReadTextLine(buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(CloseTextFile(0), -1);
    EXPECT_NE(IsTextFileAtEnd(12345), 0);
}

TEST(TextReader, BackslashesAndLetterCaseOfWindowsPathsAreFound) {
    TempDir dir;
    dir.Write("Patterns/Song.KSQ", "#title:x;\r\n");
    std::string windowsStyle = dir.Path() + "\\patterns\\song.ksq";
    EXPECT_EQ(ReadAll(windowsStyle), (Lines{"#title:x;"}));
}

TEST(TextReader, BinaryBytesNeitherCrashNorOverrun) {
    TempDir dir;
    std::string bytes;
    unsigned seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    std::string path = dir.Write("noise.bin", bytes);
    FileHandle f = OpenTextFile(path.c_str(), 0);
    ASSERT_NE(f, 0);
    char buffer[257];
    buffer[256] = 'G';  // guard byte beyond the 256 the reader may use
    int reads = 0;
    while (IsTextFileAtEnd(f) == 0 && reads < 1000000) {
        int n = ReadTextLine(buffer, 256, f);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 255);
        ASSERT_EQ(buffer[n], '\0');
        ++reads;
    }
    EXPECT_EQ(buffer[256], 'G');
    EXPECT_NE(IsTextFileAtEnd(f), 0);
    CloseTextFile(f);
}

}  // namespace
