// The log lines that tell a pattern's author what the program cannot play as written: one for
// each case, naming the file, measure and lane; the pattern still loads with its totals.
#include "pattern/pattern_load.h"
#include "pattern_test_support.h"

namespace {

// logged lists the expected WriteLogLine texts in order; maxCombo is the total expected after both
// the load and the reload.
struct ReportCase {
    const char* name;
    std::vector<std::string> lines;  // each without its marker byte
    std::vector<std::string> logged;
    int maxCombo;
};

// gtest prints a case by its name rather than by its fields.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class ChartReportTest : public PatternTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ChartReportTest, OneLineForEachCase) {
    std::string bytes;
    // Each line gets "~" in front and CRLF after, so the file's lines begin with "~" rather than
    // "#".
    for (const std::string& line : GetParam().lines) bytes += "~" + line + "\r\n";
    SetPattern("t.ksq", bytes);
    // Pass 0 loads the file and pass 1 reloads its data; each must log the same lines and give the
    // same combo. Calls are cleared at the start of each pass, so only that pass's log lines are
    // collected.
    for (int reload = 0; reload < 2; ++reload) {
        fake::ClearCalls();
        if (reload == 0) {
            ASSERT_TRUE(LoadPattern("t.ksq"));
        } else {
            ASSERT_TRUE(ReloadPatternData("t.ksq"));
        }
        std::vector<std::string> logged;
        for (const fake::Call& call : fake::Calls()) {
            if (call.name == "WriteLogLine") logged.push_back(call.args[0]);
        }
        EXPECT_EQ(logged, GetParam().logged) << (reload ? "reload" : "load");
        EXPECT_EQ(chartInfo.maxCombo, GetParam().maxCombo);
    }
}

// Every expected line starts with a quote, the pattern's path and ": ", and each case adds the
// closing quote.
const std::string kFile = "\"./patterns/t.ksq: ";

// In "TwoLinesForOneLaneAndMeasure" the one-character lines make no notes, so three "1"s count,
// and the second and third lines for measure 1, lane 1 log one line each. In "CharactersOfNoKind"
// the two lane-4 lines of measure 3 report their odd characters together as "89 ?", the byte 0x01
// is written escaped, and only the two "1"s count. The two unpaired cases count 0, as their lines
// hold no other note.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartReportTest,
    ::testing::Values(
        ReportCase{"WellFormedChartLogsNothing",
                   {"bpm:120", "p:001:1:2003", "p:001:2:R006", "p:001:3:G00g", "p:002:1:2000x", "p:003:1:X003"},
                   {},
                   17 + 17 + 13 + 16 + 17},
        ReportCase{"StartsWithoutEnds",
                   {"bpm:120", "p:001:1:20000", "p:002:4:00R0", "p:003:2:G000", "p:004:1:0g00"},
                   {kFile + "measure 001, lane 1, hold start \"2\" at character 1 has no hold end \"3\" or hold "
                            "break \"x\" after it; it counts nothing\"",
                    kFile + "measure 002, lane 4, long repeat start \"R\" at character 3 has no long repeat break "
                            "\"s\" or repeat end \"6\" after it; it counts nothing\"",
                    kFile + "measure 003, lane 2, drag start \"G\" at character 1 has no drag end \"g\" in its "
                            "measure at or after it; it counts nothing\"",
                    kFile + "measure 004, lane 1, drag end \"g\" at character 2 ends no span: no start takes it\""},
                   0},
        ReportCase{
            "EndsWithoutStarts",
            {"bpm:120", "p:002:3:0003", "p:005:1:x000s"},
            {kFile + "measure 002, lane 3, hold end \"3\" at character 4 ends no span: no start takes it\"",
             kFile + "measure 005, lane 1, hold break \"x\" at character 1 ends no span: no start takes it\"",
             kFile + "measure 005, lane 1, long repeat break \"s\" at character 5 ends no span: no start takes it\""},
            0},
        ReportCase{"TwoLinesForOneLaneAndMeasure",
                   {"bpm:120", "p:001:1:1000", "p:002:1:1", "p:001:1:0100", "p:001:2:1", "p:001:1:0010"},
                   {kFile + "measure 001, lane 1, another note line for this lane and measure (both play)\"",
                    kFile + "measure 001, lane 1, another note line for this lane and measure (both play)\""},
                   3},
        ReportCase{"EndEarlierThanItsStart",
                   {"bpm:120", "p:001:1:0200", "p:001:2:3000"},
                   {kFile + "measure 001, lane 1, hold start \"2\" at character 2 ends at hold end \"3\" of measure "
                            "001, lane 2, which comes before it; the span ends where it starts\""},
                   1},
        ReportCase{"CharactersOfNoKind",
                   {"bpm:120", "p:003:4:1890", "p:003:4:0 0?",
                    "p:004:2:\x01"
                    "1"},
                   {kFile + "measure 003, lane 4, another note line for this lane and measure (both play)\"",
                    kFile + "measure 003, lane 4, characters that are no note kind: \"89 ?\"; they count nothing\"",
                    kFile + "measure 004, lane 2, characters that are no note kind: \"\\x01\"; they count nothing\""},
                   2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
