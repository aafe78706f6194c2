/*
 * Drives LoadConfig against fake files and checks every config global through one formatted
 * settings line. SetUp clears the fake kit and the config globals before each test, so each load
 * starts from the defaults. The table suite compares the whole line, built from kDefaults with
 * With, so an unwanted change to any other field fails too. Separate tests cover the log and open
 * calls, reloads, noise, very long files and a failed load.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/config.h"
#include "tests/fake_kit/fake_kit.h"

namespace {

// The settings as one comparable text, so a table row states all of them at once.
std::string Settings() {
    // %.17g prints enough digits that two different doubles never print alike, so 480.5 or a
    // slightly rounded aspect shows in the text.
    char b[512];
    std::snprintf(b, sizeof b,
                  "res=%.17g color=%d aspect=%.17g lang=[%s] fps=%d win=%d lgs=%d lps=%d lpo=%d bg=%d log=%d vsync=%d "
                  "speed=%.17g",
                  resolution, colorMode, aspect, language.c_str(), frameRate, windowed, loadGraphicForSelect,
                  loadPreviewForSelect, loadPreviewAtOnce, runInBackground, outputLog, waitVSync, speedFactor);
    return b;
}

// Every expected line in the table is this text with some fields replaced by With, so it must keep
// Settings' field order and format exactly.
const std::string kDefaults =
    "res=360 color=32 aspect=16 lang=[ja] fps=60 win=1 lgs=1 lps=1 lpo=0 bg=0 log=1 vsync=1 speed=1";

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        ResetConfigGlobals();
    }
};

TEST_F(ConfigTest, MissingFileGivesEveryDefaultAndSaysSoWithoutAnOpenThatFails) {
    LoadConfig();
    EXPECT_EQ(Settings(), kDefaults);
    // Only these three call names are compared, so other kit calls do not matter: a missing file
    // gives one log line and no open or close at all.
    EXPECT_EQ(fake::CallTextsOf({"OpenTextFile", "CloseTextFile", "WriteLogLine"}),
              (std::vector<std::string>{"WriteLogLine(\"No config.ini: the defaults are used\")"}));
}

TEST_F(ConfigTest, PresentFileIsReadAndLogsNothing) {
    fake::SetFile("config.ini", "resolution=720\r\n");
    LoadConfig();
    // A present file is opened once with "./" before its name and mode 0, closed as handle 1, and
    // logs nothing.
    EXPECT_EQ(fake::CallTextsOf({"OpenTextFile", "CloseTextFile", "WriteLogLine"}),
              (std::vector<std::string>{"OpenTextFile(\"./config.ini\",0)", "CloseTextFile(1)"}));
}

struct ConfigCase {
    const char* name;
    std::string file;
    std::string expected;  // kDefaults with the changed fields
};

// GoogleTest prints the case name instead of the struct's bytes when a case fails.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

// Replaces one field in a settings line: the value runs to the next blank, except lang, whose
// bracketed value may hold blanks and so runs to its ']'. Example: With(kDefaults, "res", "720")
// turns "res=360" into "res=720" and leaves the rest.
std::string With(std::string base, const std::string& field, const std::string& value) {
    std::string::size_type at = base.find(field + "=");
    std::string::size_type end = base.find(' ', at);
    if (field == "lang") end = base.find(']', at) + 1;
    return base.replace(at, end - at, field + "=" + value);
}

class ConfigCases : public ConfigTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigCases, ParsesAsTheFileSays) {
    fake::SetFile("config.ini", GetParam().file);
    LoadConfig();
    EXPECT_EQ(Settings(), GetParam().expected);
}

// The rows state the parser's rules: keys match exactly, blanks and case included; any nonzero
// number switches a flag on; a leading number is kept and trailing text dropped; later lines win;
// a lone CR does not end a line; sizes that are not finite or exceed 100000 read as 0; a UTF-8
// mark is skipped; text past 255 bytes starts a line of its own. Names come from each case, so
// they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Settings, ConfigCases,
    ::testing::Values(
        ConfigCase{"AllKeys",
                   "resolution=720\r\ncolormode=16\r\naspect=4\r\nlanguage=en\r\nframerate=120\r\nwindowed=0\r\n"
                   "loadgraphicforselect=0\r\nloadpreviewforselect=0\r\nloadpreviewatonce=1\r\nbackground=1\r\n"
                   "outputlog=0\r\nvsync=0\r\n",
                   "res=720 color=16 aspect=4 lang=[en] fps=120 win=0 lgs=0 lps=0 lpo=1 bg=1 log=0 vsync=0 speed=1"},
        ConfigCase{"BlankBeforeEqualsMatchesNothing", "resolution =720\r\n", kDefaults},
        ConfigCase{"BlankAfterEqualsKeepsNumbers", "resolution= 720\r\nlanguage= ja\r\n",
                   With(With(kDefaults, "res", "720"), "lang", "[ ja]")},
        ConfigCase{"CapitalKeyIgnored", "Resolution=720\r\nVSYNC=0\r\n", kDefaults},
        ConfigCase{"ByteTwoAndMinusOneAreOn", "background=2\r\nloadpreviewatonce=-1\r\n",
                   With(With(kDefaults, "bg", "1"), "lpo", "1")},
        ConfigCase{"ByteEmptyOrWordIsOff", "vsync=\r\nwindowed=yes\r\n",
                   With(With(kDefaults, "vsync", "0"), "win", "0")},
        ConfigCase{"NumberWithUnitKeepsNumber", "resolution=900px\r\nframerate=75Hz ; monitor\r\n",
                   With(With(kDefaults, "res", "900"), "fps", "75")},
        ConfigCase{"FractionalResolutionStays", "resolution=480.5\r\n", With(kDefaults, "res", "480.5")},
        ConfigCase{"LaterLineWins", "resolution=720\r\nresolution=1080\r\n", With(kDefaults, "res", "1080")},
        ConfigCase{"LanguageKeepsFurtherEquals", "language=a=b\r\n", With(kDefaults, "lang", "[a=b]")},
        ConfigCase{"LineWithoutEqualsOrEmptyIgnored", "\r\nresolution\r\n[section]\r\n", kDefaults},
        ConfigCase{"NoNumberGivesZero", "resolution=high\r\n", With(kDefaults, "res", "0")},
        ConfigCase{"LfOnlyFileReadsEveryKey", "resolution=720\nvsync=0\nlanguage=en\n",
                   With(With(With(kDefaults, "res", "720"), "vsync", "0"), "lang", "[en]")},
        ConfigCase{"LfOnlyLanguageEndsWithItsLine", "language=en\nvsync=0\n",
                   With(With(kDefaults, "lang", "[en]"), "vsync", "0")},
        ConfigCase{"MixedLineEnds", "resolution=720\r\nvsync=0\nlanguage=en\r\n",
                   With(With(With(kDefaults, "res", "720"), "vsync", "0"), "lang", "[en]")},
        ConfigCase{"LoneCrStaysInTheValue", "language=en\rvsync=0\r\n", With(kDefaults, "lang", "[en\rvsync=0]")},
        ConfigCase{"NotANumberSizeGivesZero", "resolution=nan\r\n", With(kDefaults, "res", "0")},
        ConfigCase{"InfiniteSizeGivesZero", "resolution=inf\r\n", With(kDefaults, "res", "0")},
        ConfigCase{"NegativeInfiniteSizeGivesZero", "resolution=-inf\r\n", With(kDefaults, "res", "0")},
        ConfigCase{"SizeBeyondAWindowGivesZero", "resolution=1e300\r\n", With(kDefaults, "res", "0")},
        ConfigCase{"SizeBeyondAnyDisplayGivesZero", "resolution=100001\r\n", With(kDefaults, "res", "0")},
        ConfigCase{"LargestSizeStays", "resolution=100000\r\n", With(kDefaults, "res", "100000")},
        ConfigCase{"Utf8MarkReadsLikePlain", "\xEF\xBB\xBFresolution=720\r\n", With(kDefaults, "res", "720")},
        ConfigCase{"RestOfLongLineIsALineOfItsOwn", std::string(255, 'x') + "vsync=0\r\n",
                   With(kDefaults, "vsync", "0")}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

// speedFactor is changed between loads and still prints 1, so each load sets every field back to
// its default, even fields the file never names.
TEST_F(ConfigTest, ReloadReturnsAbsentKeysToTheirDefaults) {
    fake::SetFile("config.ini", "resolution=720\r\nvsync=0\r\n");
    LoadConfig();
    speedFactor = 3.0;
    fake::SetFile("config.ini", "vsync=0\r\n");
    LoadConfig();
    EXPECT_EQ(Settings(), With(kDefaults, "vsync", "0"));
}

// windowWidth is not part of Settings, so this separate test checks that a load leaves it alone
// even when resolution and aspect change.
TEST_F(ConfigTest, ReloadNeverTouchesTheWindowWidth) {
    windowWidth = 1234.5;
    fake::SetFile("config.ini", "resolution=720\r\naspect=4\r\n");
    LoadConfig();
    EXPECT_EQ(windowWidth, 1234.5);
}

TEST_F(ConfigTest, BinaryAndHugeFilesGiveDefaultsOrParsedValues) {
    std::string noise;
    unsigned seed = 7;
    // A linear congruential step from a fixed seed gives the same 100000 noise bytes on every run;
    // the char is taken from the high bits.
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1103515245u + 12345u;
        char c = static_cast<char>(seed >> 16);
        noise += (c == '=') ? 'x' : c;  // no key can form without "="
    }
    fake::SetFile("config.ini", noise);
    LoadConfig();
    EXPECT_EQ(Settings(), kDefaults);

    std::string huge;
    // 200000 unknown keys come before the one real line, which is still read, so a long file is
    // read to its end and unknown keys are passed over.
    for (int i = 0; i < 200000; ++i) huge += "padding=" + std::to_string(i) + "\r\n";
    huge += "resolution=1080\r\n";
    fake::SetFile("config.ini", huge);
    LoadConfig();
    EXPECT_EQ(Settings(), With(kDefaults, "res", "1080"));
}

TEST_F(ConfigTest, UnreadableFileReadsAsEmpty) {
    fake::SetFile("config.ini", "resolution=720\r\n");
    // The file exists but its load fails; the expected defaults show that a failed read parses as
    // an empty file.
    fake::FailLoad("config.ini");
    LoadConfig();
    EXPECT_EQ(Settings(), kDefaults);
}

}  // namespace
