// How many real titles the text reader reads right when a pattern carries no mark: Japanese titles
// written in CP932, Western-European ones in Windows-1252, and all of them in UTF-8.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/text/text_decode.h"

namespace {

// One line of the titles file: the text before the first tab is the kind, the rest is the title,
// so a title may itself hold tabs.
struct Title {
    std::string kind;  // "ja" or "latin"
    std::string text;  // UTF-8
};

// Blank lines, lines opening with '#' and lines without a tab are skipped. A missing file gives an
// empty list, which the size check in the test then stops on.
std::vector<Title> LoadTitles() {
    std::vector<Title> titles;
    std::ifstream in(SORVIK_TEST_DATA "/text/titles.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        titles.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return titles;
}

// The UTF-8 text in `encoding`; empty when it cannot be written there.
std::string Encode(const std::string& utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Four output bytes per input byte leaves room to spare; the unused tail is cut off by the
    // resize below.
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // One iconv call converts the whole title; it returns -1 when a character has no form in the
    // target encoding, and the function then gives the empty string.
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return {};
    out.resize(out.size() - outLeft);
    return out;
}

// A pattern as an editor writes it: only the title holds bytes above 0x7F.
std::string Pattern(const std::string& title) {
    // The measure numbers come from dropping the leading 1 of 100 + i, so i = 7 gives "107" and
    // then "07", running from 01 to 40.
    std::string text = "#title:" + title + "\r\n#artist:Someone\r\n#bpm:120\r\n";
    for (int i = 1; i <= 40; ++i) text += "#p:" + std::to_string(100 + i).substr(1) + ":1:10001000\r\n";
    return text;
}

bool ReadsBack(const std::string& bytes, const std::string& expected) {
    const std::string text = kit::DecodeToUtf8(Pattern(bytes));
    // Only the first line is compared: 7 bytes of "#title:", the title, and 2 bytes of CR LF. For
    // the title "Ab" that is the first 11 bytes.
    return text.compare(0, 7 + expected.size() + 2, "#title:" + expected + "\r\n") == 0;
}

struct Tally {
    int right = 0;
    int total = 0;
    std::string wrong;
    // An empty tally counts as 0, so a kind with no titles fails its threshold instead of dividing
    // by zero.
    double Share() const { return total == 0 ? 0.0 : static_cast<double>(right) / total; }
};

TEST(TitleReading, RealTitlesReadRightWithoutAMark) {
    const std::vector<Title> titles = LoadTitles();
    ASSERT_GE(titles.size(), 400u);
    Tally japanese, latin, utf8;
    for (const Title& t : titles) {
        const bool isJapanese = t.kind == "ja";
        // Each title is read twice: once in its legacy encoding (CP932 for Japanese, Windows-1252
        // for the rest) and once as the original UTF-8.
        const std::string bytes = Encode(t.text, isJapanese ? "CP932" : "WINDOWS-1252");
        // Empty bytes mean iconv could not open the conversion or write the title in that
        // encoding. The whole test stops here rather than counting a misread.
        ASSERT_FALSE(bytes.empty()) << t.text;
        Tally& tally = isJapanese ? japanese : latin;
        ++tally.total;
        if (ReadsBack(bytes, t.text)) {
            ++tally.right;
        } else {
            tally.wrong += " " + t.text;
        }
        ++utf8.total;
        if (ReadsBack(t.text, t.text)) {
            ++utf8.right;
        } else {
            utf8.wrong += " " + t.text;
        }
    }
    // The counts and every misread title are printed even when the test passes.
    std::printf("Japanese %d/%d, Latin-1 %d/%d, UTF-8 %d/%d\nmisread:%s%s%s\n", japanese.right, japanese.total,
                latin.right, latin.total, utf8.right, utf8.total, japanese.wrong.c_str(), latin.wrong.c_str(),
                utf8.wrong.c_str());
    // Legacy readings may miss a few: 1 in 100 for Japanese, 5 in 100 for Latin-1. UTF-8 must read
    // back every time.
    EXPECT_GE(japanese.Share(), 0.99) << "wrong:" << japanese.wrong;
    EXPECT_GE(latin.Share(), 0.95) << "wrong:" << latin.wrong;
    EXPECT_EQ(utf8.right, utf8.total) << "wrong:" << utf8.wrong;
}

}  // namespace
