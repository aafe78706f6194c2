// The one UTF-8 decoder serves two readings of broken text: the font shows each byte that starts
// no character as one replacement glyph, the text reader replaces each maximal ill-formed part once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace {

constexpr char32_t R = kit::kReplacementCharacter;
const std::string kReplacement = "\xEF\xBF\xBD";

struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> glyphs;  // what the font draws
    std::string text;              // what the text reader keeps
};

std::vector<char32_t> Glyphs(const std::string& bytes) {
    std::vector<char32_t> out;
    for (const char* p = bytes.c_str(); *p != '\0';) out.push_back(kit::NextCharacter(p));
    return out;
}

TEST(Utf8, WellFormedAndBrokenTextReadTheFontsWayAndTheReadersWay) {
    const Case cases[] = {
        {"ascii", "ab", {U'a', U'b'}, "ab"},
        {"two to four bytes",
         "\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5",
         {0xE9, 0x66F2, 0x1F3B5},
         "\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8E\xB5"},
        {"largest character", "\xF4\x8F\xBF\xBF", {0x10FFFF}, "\xF4\x8F\xBF\xBF"},
        {"cut three-byte character", "\xE6\x97z", {R, R, U'z'}, kReplacement + "z"},
        {"cut four-byte character", "\xF0\x9F\x8Ez", {R, R, R, U'z'}, kReplacement + "z"},
        {"cut at the end", "a\xE6\x97", {U'a', R, R}, "a" + kReplacement},
        {"lone continuation", "\x80z", {R, U'z'}, kReplacement + "z"},
        {"overlong", "\xC0\xAF", {R, R}, kReplacement + kReplacement},
        {"overlong three bytes", "\xE0\x80\x80", {R, R, R}, kReplacement + kReplacement + kReplacement},
        {"surrogate", "\xED\xA0\x80", {R, R, R}, kReplacement + kReplacement + kReplacement},
        {"beyond U+10FFFF",
         "\xF4\x90\x80\x80",
         {R, R, R, R},
         kReplacement + kReplacement + kReplacement + kReplacement},
        {"no lead byte", "\xFF\xF5z", {R, R, U'z'}, kReplacement + kReplacement + "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Glyphs(c.bytes), c.glyphs);
        std::string text;
        kit::AppendValidUtf8(text, c.bytes);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(kit::IsValidUtf8(c.bytes), text == c.bytes);
    }
}

}  // namespace
