// How the text reader decides a file's encoding and what it makes of bytes that are not text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/text/text_decode.h"
#include "platform/text/text_file.h"
#include "tests/kit/core/read_lines.h"

namespace {

using Lines = std::vector<std::string>;

// Decodes from memory through kit::OpenTextBuffer with the default 256-byte buffer, so no file is
// written.
Lines ReadBuffer(const std::string& bytes) { return ReadLinesAndClose(kit::OpenTextBuffer(bytes)); }

const std::string kMark = "\xEF\xBB\xBF";

// A pattern as a Japanese Windows editor writes it: title, ASCII artist, 80 note lines.
std::string Pattern(const std::string& title) {
    std::string text = "#title:" + title + "\r\n#artist:Someone\r\n#bpm:120\r\n";
    for (int i = 1; i <= 80; ++i) {
        char line[32];
        // For i = 80 this gives "#p:080:1:10001000", because 80 % 4 + 1 = 1; the test checks this
        // as the last line.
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

// Makes gtest print the case's name instead of dumping raw title bytes on failure.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleEncoding : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleEncoding, ReadsAsWritten) {
    Lines lines = ReadBuffer(Pattern(GetParam().titleBytes));
    // 83 lines are the 3 header lines plus 80 note lines, each with its CR LF removed.
    ASSERT_EQ(lines.size(), 83u);
    EXPECT_EQ(lines[0], "#title:" + GetParam().expected);
    EXPECT_EQ(lines[1], "#artist:Someone");
    EXPECT_EQ(lines[82], "#p:080:1:10001000");
}

// Each case pairs raw title bytes with the UTF-8 the reader must produce, and the name lambda
// gives each instance its case name. The CP932 cases include one whose pair is named as also valid
// UTF-8; there the CP932 reading is expected, so the choice is made for the whole text rather than
// per byte.
INSTANTIATE_TEST_SUITE_P(
    TextReader, TitleEncoding,
    ::testing::Values(
        TitleCase{"Cp932OneCharacter", "\x8B\xC8", "曲"}, TitleCase{"Cp932TwoCharacters", "\x89\xB9\x8A\x79", "音楽"},
        TitleCase{"Cp932ThreeKana", "\x82\xB3\x82\xAD\x82\xE7", "さくら"},
        TitleCase{"Cp932FourCharacters", "\x89\xC4\x82\xCC\x93\xFA;", "夏の日;"},
        TitleCase{"Cp932HalfWidthKana", "\xC3\xBD\xC4", "ﾃｽﾄ"},
        TitleCase{"Cp932OnlyCharacter", "\x87\x40\x94\xD4", "①番"},
        TitleCase{"Cp932LongTitle",
                  "\x93\x8C\x8B\x9E\x82\xCC\x96\xE9\x82\xC9\x8D\x7E\x82\xE9\x90\xE1\x82\xCC\x83\x81\x83\x8D\x83"
                  "\x66\x83\x42\x81\x5B\x81\x45\x91\xE6\x93\xF1\x8A\x79\x8F\xCD",
                  "東京の夜に降る雪のメロディー・第二楽章"},
        TitleCase{"Cp932HalfWidthCapitalsOnly", "\xC4\xD3\xC0\xDE\xC1", "ﾄﾓﾀﾞﾁ"},
        TitleCase{"Cp932HalfWidthPairThatIsValidUtf8", "\xCE\xBC", "ﾎｼ"},
        TitleCase{"Cp932KanjiAfterLetter", "B\x8C\x5E", "B型"},
        TitleCase{"Cp932KatakanaAfterLetter", "A\x83\x81\x83\x8D", "Aメロ"}, TitleCase{"Latin1", "Caf\xE9", "Café"},
        TitleCase{"Latin1BeforeSemicolon", "Caf\xE9;", "Café;"},
        TitleCase{"Latin1LowerInsideWord", "Abh\xE4ngigkeit", "Abhängigkeit"},
        TitleCase{"Latin1CapitalFirst", "\xC4nderung", "Änderung"},
        TitleCase{"Latin1AccentBeforeVowels", "l\xEDneas", "líneas"},
        TitleCase{"Latin1OneLetterWord",
                  "\xC7"
                  "a plane pour moi",
                  "Ça plane pour moi"},
        TitleCase{"Latin1Ligature", "c\x9Cur", "cœur"}, TitleCase{"Latin1TwoWords", "Jag \xE4r fri", "Jag är fri"},
        TitleCase{"Utf8InvertedQuestionMark", "\xC2\xBFQu\xC3\xA9?", "¿Qué?"},
        TitleCase{"Utf8WithoutMark", "Caf\xC3\xA9 \xE6\x9B\xB2", "Café 曲"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(TextReader, Utf8WithMarkReadsAsWritten) {
    // The mark decides the encoding on its own, and it does not appear in the first line.
    Lines lines = ReadBuffer(kMark + Pattern("Caf\xC3\xA9 \xE6\x9B\xB2"));
    ASSERT_EQ(lines.size(), 83u);
    EXPECT_EQ(lines[0], "#title:Café 曲");
}

// The only non-ASCII bytes come after at least 200000 bytes of ASCII. The decision must therefore
// take in text far from the start of the file.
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
