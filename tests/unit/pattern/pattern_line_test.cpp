// The line syntax: the split into key and value, the line loop and the number readers.
#include <climits>

#include "pattern/pattern_line.h"
#include "pattern_test_support.h"
#include "tests/support/case_name.h"

namespace {

// One line, and the key and value SplitPatternLine must give for it.
struct SplitCase {
    std::string line;
    std::string key;
    std::string value;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, KeyAndValue) {
    const SplitCase& c = GetParam();
    PatternLine split = SplitPatternLine(c.line);
    EXPECT_EQ(split.key, c.key) << "line " << c.line;
    EXPECT_EQ(split.value, c.value) << "line " << c.line;
}

// Byte 0 is always skipped as the marker. The key runs from byte 1 to the next ":", or to the line
// end if there is none. The value starts just after the first ":" of the line, or at byte 0 if
// there is none. It ends at the line's first ";" only when that ";" lies past its start, so
// "~a;b:c;d" keeps "c;d" and "~bpm;120" gives "~bpm".
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(SplitCase{"~title:My Song;note", "title", "My Song"},
                      SplitCase{"~p:001:1:1000;x", "p", "001:1:1000"}, SplitCase{"~a;b:c;d", "a;b", "c;d"},
                      SplitCase{"~:x", "", "x"}, SplitCase{"~bpm", "bpm", "~bpm"},
                      SplitCase{"~bpm;120", "bpm;120", "~bpm"},
                      // The marker is skipped whatever it is, so a line starting with the key loses a letter.
                      SplitCase{"title:Song", "itle", "Song"}, SplitCase{"#title:a:b", "title", "a:b"},
                      // A ":" at byte 0: the key is all after the marker, the value starts after that ":".
                      SplitCase{":key;v", "key;v", "key"}, SplitCase{":key", "key", "key"},
                      // Nothing is trimmed.
                      SplitCase{"~ title : a b ;c", " title ", " a b "}, SplitCase{"~title:", "title", ""},
                      SplitCase{"~title:;", "title", ""}, SplitCase{"~", "", "~"},
                      SplitCase{"~title:a;b;c", "title", "a"}),
    [](const auto& info) { return case_name::Indexed(info.index, info.param.line); });

// ReadNumber reads a leading number as atof does, but turns infinities, NaN and overflowing text
// such as "1e400" into 0.
TEST(ReadNumberTest, AtofWithNonFiniteAsZero) {
    struct {
        std::string text;
        double number;
    } cases[] = {{"120", 120.0}, {"  7.5x", 7.5},    {"-2", -2.0}, {"abc", 0.0},   {"", 0.0},  {"1e3", 1000.0},
                 {"inf", 0.0},   {"-infinity", 0.0}, {"nan", 0.0}, {"1e400", 0.0}, {".5", 0.5}};
    for (const auto& c : cases) EXPECT_EQ(ReadNumber(c.text), c.number) << c.text;
}

// ReadInteger reads a leading integer as atoi does, stops at "." so "2.9" gives 2, and clamps
// values beyond int to INT_MAX or INT_MIN.
TEST(ReadIntegerTest, AtoiBoundedToInt) {
    struct {
        std::string text;
        int number;
    } cases[] = {{"12abc", 12},
                 {" 3", 3},
                 {"x", 0},
                 {"-7", -7},
                 {"2.9", 2},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.number) << c.text;
}

class ReadLinesTest : public PatternTest {
protected:
    // Collects each key and value handed to the callback, in call order, so the tests can check
    // both content and order.
    std::vector<std::pair<std::string, std::string>> Read(const std::string& path) {
        std::vector<std::pair<std::string, std::string>> out;
        ReadPatternLines(path, [&out](const std::string& k, const std::string& v) { out.emplace_back(k, v); });
        return out;
    }
};

TEST_F(ReadLinesTest, SkipsEmptyLinesAndKeepsFileOrder) {
    fake::SetFile("./patterns/a.ksq", "#title:A\r\n\r\n\r\n#p:001:1:1\r\n#bpm:90");
    auto lines = Read("./patterns/a.ksq");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("title"), std::string("A")));
    EXPECT_EQ(lines[1], std::make_pair(std::string("p"), std::string("001:1:1")));
    EXPECT_EQ(lines[2], std::make_pair(std::string("bpm"), std::string("90")));
    // One open with mode 0 and one close cover the whole read, however many lines the file has.
    EXPECT_EQ(fake::CallTextsOf({"OpenTextFile", "CloseTextFile"}),
              (std::vector<std::string>{"OpenTextFile(\"./patterns/a.ksq\",0)", "CloseTextFile(1)"}));
}

TEST_F(ReadLinesTest, MissingFileReadsAsEmpty) {
    auto lines = Read("./patterns/none.ksq");
    EXPECT_TRUE(lines.empty());
    // A missing file still gives one open and one close, with 0 passed to CloseTextFile, and no
    // callback runs.
    EXPECT_EQ(fake::CallTextsOf({"OpenTextFile", "CloseTextFile"}),
              (std::vector<std::string>{"OpenTextFile(\"./patterns/none.ksq\",0)", "CloseTextFile(0)"}));
}

TEST_F(ReadLinesTest, LfOnlyFileGivesEveryLine) {
    // Lines ended by "\n" alone must split like "\r\n" ones; forty-one short lines check that none
    // is lost or merged.
    std::string text = "#title:First\n";
    for (int i = 0; i < 40; ++i) text += "#artist:Someone" + std::to_string(i) + "\n";
    fake::SetFile("./patterns/lf.ksq", text);
    auto lines = Read("./patterns/lf.ksq");
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("title"), std::string("First")));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(lines[i + 1], std::make_pair(std::string("artist"), "Someone" + std::to_string(i)));
}

TEST_F(ReadLinesTest, LongLineContinuesAsALineOfItsOwn) {
    std::string value(300, 'x');
    // The line holds 7 + 300 characters, but a line is cut after 255. The first piece keeps 255 −
    // 7 = 248 of the value, and the other 52 come back as a second line.
    fake::SetFile("./patterns/long.ksq", "#title:" + value + "\r\n");
    auto lines = Read("./patterns/long.ksq");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, std::string(255 - 7, 'x'));
    // The rest has no ":": its marker is one "x" and the whole piece is its value.
    EXPECT_EQ(lines[1].first, std::string(300 - 248 - 1, 'x'));
    EXPECT_EQ(lines[1].second, std::string(300 - 248, 'x'));
}

TEST_F(ReadLinesTest, NulEndsALine) {
    // The explicit length 19 keeps the NUL and the bytes after it in the string. The reader treats
    // the NUL as a line end, so "genre" is read as a line of its own.
    fake::SetFile("./patterns/nul.ksq", std::string("#title:A\0#genre:G\r\n", 19));
    auto lines = Read("./patterns/nul.ksq");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, "A");
    EXPECT_EQ(lines[1].first, "genre");
}

}  // namespace
