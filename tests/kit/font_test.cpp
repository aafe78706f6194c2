// Fonts and text on a headless kit: where text lands, how wide it measures, and that
// Japanese text is drawn with a face that has it.
#include <algorithm>
#include <string>

#include "platform/core/log_lines.h"
#include "tests/kit/draw_headless.h"

namespace {

// The lit pixels of a frame and the box around them.
struct Ink {
    int count = 0;
    long long sum = 0;  // of the red channel, for how heavy the strokes are
    // The box starts inverted, so the first lit pixel sets all four sides; with no ink it stays
    // inverted and count stays 0.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

class FontTest : public HeadlessKit {
protected:
    // SetUp starts every test on a target of this size.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 120;

    void SetUp() override { StartKit(kWidth, kHeight); }

    // Ink of the region x0 <= x < x1 of the whole height.
    Ink InkOf(int x0 = 0, int x1 = kWidth) {
        std::vector<std::uint32_t> frame = Frame();
        Ink ink;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = x0; x < x1; ++x) {
                std::uint32_t p = frame[y * kWidth + x];
                // A pixel is ink when any channel is non-zero, so red-only text counts too; the
                // sum adds this brightest channel.
                int level = std::max({Red(p), Green(p), Blue(p)});
                if (level == 0) continue;
                ++ink.count;
                ink.sum += level;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
        return ink;
    }
    // The red channel of a region, as a fingerprint of what is drawn there.
    std::vector<int> Picture(int x0, int x1) {
        std::vector<std::uint32_t> frame = Frame();
        std::vector<int> out;
        for (int y = 0; y < kHeight; ++y) {
            // Only red is kept, which both the white and the red text light.
            for (int x = x0; x < x1; ++x) out.push_back(Red(frame[y * kWidth + x]));
        }
        return out;
    }
};

TEST_F(FontTest, TextLiesWithinItsMeasuredWidthBelowAndRightOfThePoint) {
    FontHandle font = CreateFontToHandle(nullptr, 24, 3, 2, -1, -1, 0, -1);
    ASSERT_GE(font, 0);
    const char* text = "Sorvik Wave 123";
    // A limit of 100 goes past the 15 characters, so the whole string is measured.
    int width = MeasureTextWidth(text, 100, font, 0);
    ASSERT_GT(width, 24 * 4);
    ASSERT_LT(width, kWidth - 20);
    ASSERT_EQ(DrawTextWithFont(10, 20, text, 0xFFFFFF, font, 0, 0), 0);
    Ink ink = InkOf();
    ASSERT_GT(ink.count, 100);
    // The slack allows for side bearings: ink may start up to 4 pixels right of x, end up to 5
    // short of the measured width, and start up to 8 below y.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 14);
    EXPECT_LE(ink.right, 10 + width);
    EXPECT_GE(ink.right, 10 + width - 5);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.top, 20 + 8);
    EXPECT_LT(ink.bottom, 20 + 24 + 4);
}

TEST_F(FontTest, WidthCountsCharactersNotBytes) {
    FontHandle font = CreateFontToHandle(nullptr, 20, 3, 0x22, -1, -1, 0, -1);
    ASSERT_GE(font, 0);
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";   // 日本語
    int two = MeasureTextWidth("\xE6\x97\xA5\xE6\x9C\xAC", 100, font, 0);  // 日本
    EXPECT_GT(two, 20);
    // A limit of 2 counts two characters, six bytes here, so the third character and "abc" are
    // left out.
    EXPECT_EQ(MeasureTextWidth((japanese + "abc").c_str(), 2, font, 0), two);
    // A limit past the end of the text measures the same as the text's own length.
    EXPECT_EQ(MeasureTextWidth(japanese.c_str(), 4, font, 0), MeasureTextWidth(japanese.c_str(), 3, font, 0));
    EXPECT_EQ(MeasureTextWidth("abcdef", 4, font, 0), MeasureTextWidth("abcd", 100, font, 0));
    EXPECT_LT(MeasureTextWidth("abcdef", 4, font, 0), MeasureTextWidth("abcdef", 6, font, 0));
    EXPECT_EQ(MeasureTextWidth("abc", 0, font, 0), 0);
}

TEST_F(FontTest, MissingJapaneseFaceFallsBackToAFaceThatWritesJapanese) {
    kit::ClearRecentLogLines();
    FontHandle font = CreateFontToHandle("\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA", 40, 18, 0x22, -1, -1, 0,
                                         -1);  // メイリオ
    ASSERT_GE(font, 0);
    bool named = false;
    // The log line naming a CJK face is how the substitute face shows.
    for (const std::string& line : kit::RecentLogLines()) named |= line.find("CJK") != std::string::npos;
    EXPECT_TRUE(named) << "the stand-in face is logged";

    // Boxes for missing glyphs would all look the same; real characters differ.
    DrawTextWithFont(10, 10, "\xE6\x97\xA5", 0xFFFFFF, font, 0, 0);   // 日
    DrawTextWithFont(110, 10, "\xE6\x9C\xAC", 0xFFFFFF, font, 0, 0);  // 本
    DrawTextWithFont(210, 10, "\xE3\x81\x82", 0xFFFFFF, font, 0, 0);  // あ
    // Each 100-column strip holds one character; boxes for missing glyphs would make the strips
    // equal.
    std::vector<int> sun = Picture(0, 100);
    std::vector<int> book = Picture(100, 200);
    std::vector<int> a = Picture(200, 300);
    EXPECT_GT(InkOf(0, 100).count, 40);
    EXPECT_NE(sun, book);
    EXPECT_NE(sun, a);
    EXPECT_NE(book, a);
}

TEST_F(FontTest, DefaultFaceBorrowsJapaneseGlyphsFromAnotherFace) {
    FontHandle font = CreateFontToHandle(nullptr, 40, 18, 2, -1, -1, 0, -1);
    ASSERT_GE(font, 0);
    DrawTextWithFont(10, 10, "\xE6\x97\xA5", 0xFFFFFF, font, 0, 0);   // 日
    DrawTextWithFont(110, 10, "\xE6\x9C\xAC", 0xFFFFFF, font, 0, 0);  // 本
    EXPECT_GT(InkOf(0, 100).count, 40);
    EXPECT_NE(Picture(0, 100), Picture(100, 200));
    // A CJK character is about as wide as it is high.
    EXPECT_NEAR(MeasureTextWidth("\xE6\x97\xA5", 1, font, 0), 40, 4);
}

TEST_F(FontTest, ColourAndThickness) {
    FontHandle thin = CreateFontToHandle(nullptr, 30, 3, 2, -1, -1, 0, -1);
    FontHandle heavy = CreateFontToHandle(nullptr, 30, 36, 2, -1, -1, 0, -1);
    ASSERT_GE(thin, 0);
    ASSERT_GE(heavy, 0);
    DrawTextWithFont(0, 0, "Hill", 0xFF0000, thin, 0, 0);
    DrawTextWithFont(160, 0, "Hill", 0xFF0000, heavy, 0, 0);
    std::vector<std::uint32_t> frame = Frame();
    for (std::uint32_t p : frame) {
        // Red text must leave green and blue at zero everywhere, so no coloured fringe appears.
        ASSERT_EQ(Green(p), 0);
        ASSERT_EQ(Blue(p), 0);
    }
    Ink thinInk = InkOf(0, 160);
    Ink heavyInk = InkOf(160, kWidth);
    // Thickness 36 must give at least a fifth more ink than thickness 3: heavy sum > thin sum *
    // 6/5.
    EXPECT_GT(heavyInk.sum, thinInk.sum * 6 / 5);
}

TEST_F(FontTest, InvalidAndReleasedFontsDrawNothing) {
    FontHandle font = CreateFontToHandle(nullptr, 16, 3, 2, -1, -1, 0, -1);
    ASSERT_GE(font, 0);
    ASSERT_EQ(ReleaseHandle(font, 0), 0);
    EXPECT_EQ(ReleaseHandle(font, 0), -1);
    EXPECT_EQ(DrawTextWithFont(0, 0, "x", 0xFFFFFF, font, 0, 0), -1);
    EXPECT_EQ(DrawTextWithFont(0, 0, "x", 0xFFFFFF, -1, 0, 0), -1);
    EXPECT_EQ(MeasureTextWidth("x", 1, font, 0), -1);
    EXPECT_EQ(InkOf().count, 0);
}

TEST_F(FontTest, BrokenUtf8DrawsWithoutHarm) {
    FontHandle font = CreateFontToHandle(nullptr, 16, 3, 2, -1, -1, 0, -1);
    const char broken[] =
        "a\xE6\x97\xFF\x80\xC0\xAF"
        "b\xF4\x90\x80\x80";
    // The bytes around "a" and "b" do not form valid UTF-8 sequences, yet the draw must still
    // return 0.
    EXPECT_EQ(DrawTextWithFont(0, 0, broken, 0xFFFFFF, font, 0, 0), 0);
    // Every undecodable byte counts as one character.
    EXPECT_GT(MeasureTextWidth(broken, 100, font, 0), MeasureTextWidth(broken, 2, font, 0));
}

}  // namespace
