// How the text reader decides a file's encoding and what it makes of bytes that are not text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/text/text_decode.h"
#include "platform/text/text_file.h"

namespace {

using Lines = std::vector<std::string>;

Lines ReadBuffer(const std::string& bytes) {
    Lines lines;
    FileHandle f = kit::OpenTextBuffer(bytes);
    char buffer[256];
    while (IsTextFileAtEnd(f) == 0 && lines.size() < 10000) {
        ReadTextLine(buffer, sizeof buffer, f);
        lines.emplace_back(buffer);
    }
    CloseTextFile(f);
    return lines;
}

const std::string kMark = "\xEF\xBB\xBF";
const std::string kReplacement = "\xEF\xBF\xBD";

struct BytesCase {
    const char* name;
    std::string bytes;
    Lines expected;
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

// Bytes that are no valid UTF-8 in a file read as UTF-8 become U+FFFD before lines are cut, so
// the line ends after them still end their lines.
class BrokenUtf8 : public ::testing::TestWithParam<BytesCase> {};

TEST_P(BrokenUtf8, NeverSwallowsALineEnd) { EXPECT_EQ(ReadBuffer(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    TextReader, BrokenUtf8,
    ::testing::Values(
        BytesCase{"CutTwoByteLeadBeforeCrLf", kMark + "#title:Caf\xC3\r\n#bpm:120\r\n",
                  {"#title:Caf" + kReplacement, "#bpm:120"}},
        BytesCase{"CutThreeByteLeadBeforeCrLf", kMark + "#title:\xE6\x9B\r\n#bpm:120\r\n",
                  {"#title:" + kReplacement, "#bpm:120"}},
        BytesCase{"CutFourByteLeadBeforeNul", kMark + std::string("a\xF0\x9F\x8E\0b\r\n", 8), {"a" + kReplacement, "b"}},
        BytesCase{"CutLeadBeforeLoneLf", kMark + "a\xE3\nb\n", {"a" + kReplacement, "b"}},
        BytesCase{"LeadAtTheVeryEnd", kMark + "a\r\nb\xF0", {"a", "b" + kReplacement}},
        BytesCase{"StrayAndForbiddenBytes", kMark + "\x80x\xC0\xAFy\xFF\r\nz", {kReplacement + "x" + kReplacement +
                  kReplacement + "y" + kReplacement, "z"}},
        BytesCase{"SurrogateAndOverlong", kMark + "\xED\xA0\x80|\xE0\x80\xAF\r\n",
                  {kReplacement + kReplacement + kReplacement + "|" + kReplacement + kReplacement + kReplacement}},
        BytesCase{"ValidCharactersStay", kMark + "\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5\r\n",
                  {"\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5"}},
        // Neither UTF-8 nor CP932 and mostly Japanese UTF-8: the detector's UTF-8 is cleaned likewise.
        BytesCase{"DetectedUtf8WithACutCharacter",
                  "#title:\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x9B\xB2\xE3\x81\xA7\xE3\x81\x99\x80\r\n"
                  "#artist:\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C\xE6\x89\x8B\xE3\x81\xA7\xE3\x81\x99\xE3\r\n",
                  {"#title:\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x9B\xB2\xE3\x81\xA7\xE3\x81\x99" +
                       kReplacement,
                   "#artist:\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C\xE6\x89\x8B\xE3\x81\xA7\xE3\x81\x99" +
                       kReplacement}},
        BytesCase{"CutUtf16Unit", std::string("\xFF\xFE" "a\0\r\0\n\0b", 9), {"a", kReplacement}},
        BytesCase{"LoneUtf16Surrogate", std::string("\xFF\xFE" "\x00\xD8" "a\0\r\0\n\0" "b\0", 12),
                  {kReplacement + "a", "b"}}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

// A pattern as a Japanese Windows editor writes it: title, ASCII artist, 80 note lines.
std::string Pattern(const std::string& title) {
    std::string text = "#title:" + title + "\r\n#artist:Someone\r\n#bpm:120\r\n";
    for (int i = 1; i <= 80; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "#p:%03d:%d:10001000\r\n", i, i % 4 + 1);
        text += line;
    }
    return text;
}

struct TitleCase {
    const char* name;
    std::string titleBytes;
    std::string expected;  // UTF-8
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleEncoding : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleEncoding, ReadsAsWritten) {
    Lines lines = ReadBuffer(Pattern(GetParam().titleBytes));
    ASSERT_EQ(lines.size(), 83u);
    EXPECT_EQ(lines[0], "#title:" + GetParam().expected);
    EXPECT_EQ(lines[1], "#artist:Someone");
    EXPECT_EQ(lines[82], "#p:080:1:10001000");
}

INSTANTIATE_TEST_SUITE_P(
    TextReader, TitleEncoding,
    ::testing::Values(
        TitleCase{"Cp932OneCharacter", "\x8B\xC8", "曲"},
        TitleCase{"Cp932TwoCharacters", "\x89\xB9\x8A\x79", "音楽"},
        TitleCase{"Cp932ThreeKana", "\x82\xB3\x82\xAD\x82\xE7", "さくら"},
        TitleCase{"Cp932FourCharacters", "\x89\xC4\x82\xCC\x93\xFA;", "夏の日;"},
        TitleCase{"Cp932HalfWidthKana", "\xC3\xBD\xC4", "ﾃｽﾄ"},
        TitleCase{"Cp932OnlyCharacter", "\x87\x40\x94\xD4", "①番"},
        TitleCase{"Cp932LongTitle",
                  "\x93\x8C\x8B\x9E\x82\xCC\x96\xE9\x82\xC9\x8D\x7E\x82\xE9\x90\xE1\x82\xCC\x83\x81\x83\x8D\x83"
                  "\x66\x83\x42\x81\x5B\x81\x45\x91\xE6\x93\xF1\x8A\x79\x8F\xCD",
                  "東京の夜に降る雪のメロディー・第二楽章"},
        TitleCase{"Latin1", "Caf\xE9", "Café"},
        TitleCase{"Latin1BeforeSemicolon", "Caf\xE9;", "Café;"},
        TitleCase{"Utf8WithoutMark", "Caf\xC3\xA9 \xE6\x9B\xB2", "Café 曲"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(TextReader, Utf8WithMarkReadsAsWritten) {
    Lines lines = ReadBuffer(kMark + Pattern("Caf\xC3\xA9 \xE6\x9B\xB2"));
    ASSERT_EQ(lines.size(), 83u);
    EXPECT_EQ(lines[0], "#title:Café 曲");
}

TEST(TextReader, LatinTextFarIntoALongFileIsStillRecognised) {
    std::string text = Pattern("Plain");
    while (text.size() < 200000) text += "#p:001:1:1000100010001000\r\n";
    text += "#artist:Caf\xE9 cr\xE8me\r\n";
    Lines lines = ReadBuffer(text);
    ASSERT_GT(lines.size(), 83u);
    EXPECT_EQ(lines.back(), "#artist:Café crème");
}

TEST(TextDecode, EncodingIsDecidedByMarkThenUtf8ThenCp932ThenDetector) {
    EXPECT_EQ(kit::DetectEncoding(kMark + "\xE9").name, "UTF-8");
    EXPECT_EQ(kit::DetectEncoding("plain ascii").name, "UTF-8");
    EXPECT_EQ(kit::DetectEncoding(Pattern("\x8B\xC8")).name, "CP932");
    EXPECT_NE(kit::DetectEncoding(Pattern("Caf\xE9")).name, "CP932");
    EXPECT_EQ(kit::DetectEncoding(std::string("\xFE\xFF\0a", 4)).name, "UTF-16BE");
}

}  // namespace
