// The demo a new user sees first: it loads with the note count, totals and tempo map it was made for.
#include <fstream>
#include <map>
#include <sstream>

#include "pattern/pattern_load.h"
#include "tests/unit/pattern/pattern_test_support.h"

namespace {

std::string ReadDataFile(const std::string& relative) {
    std::ifstream in(std::string(SORVIK_TEST_DATA) + "/../../data/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DemoPatternTest : public PatternTest {};

TEST_F(DemoPatternTest, LoadsWithItsNotesTotalsAndTempoMap) {
    const std::string chart = ReadDataFile("patterns/lanes_of_light.ksq");
    ASSERT_FALSE(chart.empty());
    SetPattern("lanes_of_light.ksq", chart);
    for (const char* media : {"lanes_of_light.ogg", "lanes_of_light.ogv", "lanes_of_light.png"}) {
        fake::SetFile(std::string("./patterns/") + media, "media");
    }
    fake::MarkAsMovie("./patterns/lanes_of_light.ogv");
    fake::SetFile("./_graphic/header_lanes.png", "picture");
    LoadPattern("lanes_of_light.ksq");

    std::map<std::string, int> kinds;
    int count = 0;
    while (count < kNoteCount && notes[count].kind != "-") ++kinds[notes[count++].kind];
    EXPECT_EQ(count, 464);
    EXPECT_EQ(kinds, (std::map<std::string, int>{
                         {"1", 297}, {"2", 16}, {"3", 16}, {"x", 5}, {"X", 5}, {"4", 7}, {"5", 25}, {"6", 12},
                         {"R", 5},   {"s", 2},  {"S", 2},  {"7", 16}, {"a", 1}, {"b", 1}, {"c", 5},  {"d", 8},
                         {"e", 8},   {"f", 3},  {"z", 4},  {"A", 1},  {"B", 1}, {"C", 3}, {"D", 2},  {"E", 4},
                         {"F", 3},   {"Z", 2},  {"G", 5},  {"g", 5}}));
    EXPECT_EQ(chartInfo.maxCombo, 766);
    EXPECT_EQ(chartInfo.maxScore, 289258);
    EXPECT_EQ(chartInfo.bpm, 132);
    EXPECT_EQ(chartInfo.offset, 0.5);
    EXPECT_EQ(chartInfo.measureScale, 1.0);
    EXPECT_EQ(chartInfo.bgaPresent, 1);

    struct Record {
        double bpm, measure, timeMs, scroll;
    };
    const Record expected[] = {{132, 1, 0, 0}, {156, 17, 29090.909090909092, 23040}, {120, 33, 53706.293706293705, 46080}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tempoTable[i].bpm, expected[i].bpm) << i;
        EXPECT_EQ(tempoTable[i].measure, expected[i].measure) << i;
        EXPECT_DOUBLE_EQ(tempoTable[i].timeMs, expected[i].timeMs) << i;
        EXPECT_DOUBLE_EQ(tempoTable[i].scroll, expected[i].scroll) << i;
    }
    EXPECT_EQ(tempoTable[3].bpm, -1.0);
    EXPECT_EQ(fake::PathOf(backgroundImage.handle), "./patterns/lanes_of_light.png");
    EXPECT_EQ(fake::PathOf(headerImage.handle), "./_graphic/header_lanes.png");
    EXPECT_EQ(fake::PathOf(movieImage.handle), "./patterns/lanes_of_light.ogv");
    EXPECT_EQ(fake::PathOf(bgmSound), "./patterns/lanes_of_light.ogg");
}

}  // namespace
