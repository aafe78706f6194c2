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

    // Every note the file holds loads: each note line has one place per step, and each place
    // that is not "0" or "-" is a note of that kind.
    std::map<std::string, int> written;
    std::istringstream lines(chart);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#p:", 0) != 0) continue;
        const std::string places = line.substr(line.find(':', line.find(':', 3) + 1) + 1);
        for (char c : places) {
            if (c != '0' && c != '-' && c != '\r') ++written[std::string(1, c)];
        }
    }
    std::map<std::string, int> kinds;
    int count = 0;
    while (count < kNoteCount && notes[count].kind != "-") ++kinds[notes[count++].kind];
    EXPECT_EQ(kinds, written);
    // The demo shows every kind of note there is.
    std::string shown;
    for (const auto& [kind, n] : written) shown += kind;
    EXPECT_EQ(shown, "1234567ABCDEFGRSXZabcdefgsxz");

    // The maximum combo is the figure tools/datagen/chart.py works out from the same notes by the
    // totals rules; the score follows from it by the score steps (388 a note from the 400th on).
    EXPECT_EQ(chartInfo.maxCombo, 766);
    EXPECT_EQ(chartInfo.maxScore, 147250 + 388 * (chartInfo.maxCombo - 400));
    // As the header says.
    EXPECT_EQ(chartInfo.bpm, 132);
    EXPECT_EQ(chartInfo.offset, 0.5);
    EXPECT_EQ(chartInfo.measureScale, 1.0);
    EXPECT_EQ(chartInfo.bgaPresent, 1);

    // The tempo changes of the "b" lines, each at the start of its measure: a measure of four
    // beats lasts 240000 / bpm ms and scrolls 1440 ticks.
    struct Record {
        double bpm, measure;
    };
    const Record changes[] = {{132, 1}, {156, 17}, {120, 33}};
    double timeMs = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) timeMs += (changes[i].measure - changes[i - 1].measure) * 240000 / changes[i - 1].bpm;
        EXPECT_EQ(tempoTable[i].bpm, changes[i].bpm) << i;
        EXPECT_EQ(tempoTable[i].measure, changes[i].measure) << i;
        EXPECT_DOUBLE_EQ(tempoTable[i].timeMs, timeMs) << i;
        EXPECT_DOUBLE_EQ(tempoTable[i].scroll, (changes[i].measure - 1) * 1440) << i;
    }
    EXPECT_EQ(tempoTable[3].bpm, -1.0);
    EXPECT_EQ(fake::PathOf(backgroundImage.handle), "./patterns/lanes_of_light.png");
    EXPECT_EQ(fake::PathOf(headerImage.handle), "./_graphic/header_lanes.png");
    EXPECT_EQ(fake::PathOf(movieImage.handle), "./patterns/lanes_of_light.ogv");
    EXPECT_EQ(fake::PathOf(bgmSound), "./patterns/lanes_of_light.ogg");
}

}  // namespace
