// Play view pictures and fonts, the canvas mapping and the two drawing routines.
#include <cmath>
#include <filesystem>
#include <map>

#include "tests/unit/play/play_test_support.h"

namespace {

class GraphicsTest : public ::testing::Test {
protected:
    // The reset comes first and the three scale globals are set after it, so each test starts from
    // a mapping where a canvas point lands on the same window point unless the test changes them.
    void SetUp() override {
        ResetProgramState();
        uiScale = 1.0;
        drawScale = 1.0;
        drawOffsetY = 0.0;
    }
};

// One language and interface scale, with the exact CreateFontToHandle texts expected for it in
// creation order.
struct FontCase {
    const char* name;
    std::string language;
    double uiScale;
    Texts calls;
};

// GoogleTest prints a parameter through this overload, so failure messages show the case name
// rather than the struct's bytes.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class FontTest : public GraphicsTest, public ::testing::WithParamInterface<FontCase> {};

// The quoted face argument the Japanese cases expect, byte for byte as the fake records it.
const char kMeiryo[] = "\"\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA\"";

// Builds a call text as the fake records it; the four trailing arguments are the same in every
// case, so only face, size, thickness and type vary.
std::string Font(const std::string& face, int size, int thickness, int type) {
    return "CreateFontToHandle(" + face + "," + std::to_string(size) + "," + std::to_string(thickness) + "," +
           std::to_string(type) + ",-1,-1,0,-1)";
}

// Any language but "ja" at scale 1: the default face.
Texts DefaultFonts() {
    // Six fonts in the order of font48, font30, font36, font72, fontCaption and font14; the last
    // one keeps type 0x22 even with the default face.
    return {Font("null", 48, 36, 2), Font("null", 30, 18, 2), Font("null", 36, 36, 2),
            Font("null", 72, 36, 2), Font("null", 18, 3, 2),  Font("null", 14, 3, 0x22)};
}

TEST_P(FontTest, SizesThicknessesFacesAndTypes) {
    // Both globals are set before CreateFonts, which reads them when it sizes the fonts.
    language = GetParam().language;
    uiScale = GetParam().uiScale;
    CreateFonts();
    EXPECT_EQ(fake::CallTexts("CreateFontToHandle"), GetParam().calls);
}

// Sizes and thicknesses are scaled and cut toward zero: at 2/3, 48 gives 32 and 14 gives 9 (9.33);
// at 1/3, 30 gives 10 and 14 gives 4 (4.67). A thickness of 3 stays 3 at both scales. Japanese
// also drops the caption from 18 to 14. Only the exact text "ja" selects it, so "JA", "ja " and
// "jp" fall back to the default face.
INSTANTIATE_TEST_SUITE_P(
    Fonts, FontTest,
    ::testing::Values(FontCase{"DefaultFaceAtScale1", "en", 1.0, DefaultFonts()},
                      FontCase{"JapaneseAtScale1",
                               "ja",
                               1.0,
                               {Font(kMeiryo, 48, 36, 0x22), Font(kMeiryo, 30, 18, 0x22), Font(kMeiryo, 36, 36, 0x22),
                                Font(kMeiryo, 72, 36, 0x22), Font(kMeiryo, 14, 3, 0x22), Font(kMeiryo, 14, 3, 0x22)}},
                      FontCase{"TruncatedAtTwoThirds",
                               "ja",
                               2.0 / 3.0,
                               {Font(kMeiryo, 32, 24, 0x22), Font(kMeiryo, 20, 12, 0x22), Font(kMeiryo, 24, 24, 0x22),
                                Font(kMeiryo, 48, 24, 0x22), Font(kMeiryo, 9, 3, 0x22), Font(kMeiryo, 9, 3, 0x22)}},
                      FontCase{"TruncatedAtOneThird",
                               "en",
                               1.0 / 3.0,
                               {Font("null", 16, 12, 2), Font("null", 10, 6, 2), Font("null", 12, 12, 2),
                                Font("null", 24, 12, 2), Font("null", 6, 3, 2), Font("null", 4, 3, 0x22)}},
                      FontCase{"CapitalJaIsNotJapanese", "JA", 1.0, DefaultFonts()},
                      FontCase{"TrailingBlankIsNotJapanese", "ja ", 1.0, DefaultFonts()},
                      FontCase{"JpIsNotJapanese", "jp", 1.0, DefaultFonts()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, FontsGoToTheirGlobalsInOrder) {
    CreateFonts();
    // Handles run on from font48, so the six globals must be filled in this order.
    EXPECT_EQ(fake::PathOf(font48), "font");
    EXPECT_EQ(std::vector<int>({font48, font30, font36, font72, fontCaption, font14}),
              std::vector<int>({font48, font48 + 1, font48 + 2, font48 + 3, font48 + 4, font48 + 5}));
}

TEST_F(GraphicsTest, FailedFontsLeaveInvalidHandles) {
    // When every creation fails, each global holds -1 rather than a stale handle.
    fake::SetFontCreationFails(true);
    CreateFonts();
    EXPECT_EQ(std::vector<int>({font48, font30, font36, font72, fontCaption, font14}), std::vector<int>(6, -1));
}

TEST_F(GraphicsTest, SpriteSheetIsCutIntoSixteenCellsAndTheWholeReleased) {
    // 130 x 90 cut into 4 x 4 gives cells of 32 x 22, with 32.5 and 22.5 cut toward zero.
    fake::SetImageSize("_graphic/s.png", 130, 90);
    SpriteSheet sheet = LoadSpriteSheet("_graphic/s.png");
    // The sixteen cells are issued after the uncut picture, so the uncut picture's handle is the
    // last cell's handle minus 16.
    const int whole = fake::LastHandleFor("_graphic/s.png") - 16;
    // The uncut picture is loaded and measured before the cut, one cell is measured after it, and
    // the uncut picture is released last.
    EXPECT_EQ(fake::CallTexts(),
              Texts({"LoadImageFile(\"_graphic/s.png\",0)", "QueryImageSize(" + std::to_string(whole) + ")",
                     "LoadImageTiles(\"_graphic/s.png\",16,4,4,32,22,0)",
                     "QueryImageSize(" + std::to_string(sheet.frames[0]) + ")",
                     "ReleaseHandle(" + std::to_string(whole) + ",0)"}));
    EXPECT_EQ(sheet.cellWidth, 32);
    EXPECT_EQ(sheet.cellHeight, 22);
    for (int f = 0; f < 16; ++f) {
        EXPECT_EQ(sheet.frames[f], whole + 1 + f);
        EXPECT_TRUE(fake::IsLive(sheet.frames[f]));
    }
    // Only the uncut picture is let go; the cells stay live.
    EXPECT_FALSE(fake::IsLive(whole));
}

TEST_F(GraphicsTest, MissingPicturesLeaveInvalidHandlesAndNoSize) {
    // A missing file gives handle -1 and a zero size, and a sheet from it has every frame at -1
    // and no cell size.
    ImageInfo image = LoadImageInfo("_graphic/none.png");
    EXPECT_EQ(image.handle, -1);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    SpriteSheet sheet = LoadSpriteSheet("_graphic/none.png");
    for (ImageHandle frame : sheet.frames) EXPECT_EQ(frame, -1);
    EXPECT_EQ(sheet.cellWidth, 0);
    EXPECT_EQ(sheet.cellHeight, 0);
}

// The play view's pictures are the program's own files: each one it asks for lies in data/, and
// a sheet's uncut picture is let go once its cells are made, so only the cells stay loaded.
TEST_F(GraphicsTest, PlayGraphicsAreTheProgramsOwnFiles) {
    // The fake's picture sizes are set before loading, because the widths and heights checked
    // below are taken during the load.
    SetPlayPictureSizes();
    LoadPlayGraphics();
    std::map<std::string, int> cells;  // sheet -> the cells asked for
    for (const fake::Call& call : fake::Calls()) {
        if (call.name != "LoadImageFile" && call.name != "LoadImageTiles") continue;
        // The recorded path argument keeps its quotes; the first and last characters are dropped.
        const std::string path = call.args[0].substr(1, call.args[0].size() - 2);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(SORVIK_TEST_DATA) + "/../../data/" + path)) << path;
        if (call.name == "LoadImageTiles") cells[path] = std::stoi(call.args[1]);
    }
    EXPECT_FALSE(cells.empty());
    std::map<std::string, int> live;
    // Handles are scanned from 1 until one has no path; a live handle adds 1 to its path's count.
    // For each sheet the count must equal the cells asked for, so the uncut picture is no longer
    // live.
    for (int h = 1; !fake::PathOf(h).empty(); ++h) live[fake::PathOf(h)] += fake::IsLive(h);
    for (const auto& [path, count] : cells) EXPECT_EQ(live[path], count) << path;

    // The combo digit strip is cut last: ten cells in 10 columns and 1 row, each 40 x 60.
    EXPECT_EQ(fake::CallTexts("LoadImageTiles").back(), "LoadImageTiles(\"_graphic/max_number.png\",10,10,1,40,60,0)");
    EXPECT_EQ(comboDigits.cellWidth, 40);
    EXPECT_EQ(comboDigits.cellHeight, 60);
    // The strip's cells follow its uncut picture, so digits[0] - 1 is that picture's handle.
    EXPECT_FALSE(fake::IsLive(comboDigits.digits[0] - 1));  // the whole strip is released
    EXPECT_EQ(lineImage.width, 21);
    EXPECT_EQ(normalSheet.cellWidth, 100);
    EXPECT_EQ(maxFontImage.height, 50);
    // The movie picture has its own handle, loaded from _null.png, and does not share the
    // background's.
    EXPECT_NE(movieImage.handle, backgroundImage.handle);
    EXPECT_EQ(fake::PathOf(movieImage.handle), "_graphic/_null.png");
}

TEST_F(GraphicsTest, PlayGraphicsEndEffectsAndHoldsButNotDrags) {
    // Every effect slot, both hold arrays and both drags start active, so the test shows which of
    // them loading clears.
    for (EffectSlot& slot : effectSlots) slot.active = 1;
    for (int lane = 0; lane < kLaneCount; ++lane) upperLaneHolds[lane].active = lowerLaneHolds[lane].active = 1;
    dragStates[0].active = dragStates[1].active = 1;
    LoadPlayGraphics();
    for (const EffectSlot& slot : effectSlots) EXPECT_EQ(slot.active, 0);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        EXPECT_EQ(upperLaneHolds[lane].active, 0);
        EXPECT_EQ(lowerLaneHolds[lane].active, 0);
    }
    EXPECT_EQ(dragStates[0].active, 1);
    EXPECT_EQ(dragStates[1].active, 1);
}

TEST_F(GraphicsTest, CanvasImageIsMappedAndTruncated) {
    // Worked example: x 10.5 * 0.5 = 5.25 gives 5; y 20 * 0.5 + 30 = 40; the far corner is (110.5,
    // 70), which maps to (55.25, 65) and gives 55, 65.
    drawScale = 0.5;
    drawOffsetY = 30;
    DrawCanvasImage(ImageInfo{7, 100, 50}, 10.5, 20);
    EXPECT_EQ(fake::CallTexts(), Texts({"DrawImageStretched(5,40,55,65,7,1)"}));
}

TEST_F(GraphicsTest, MappingSaturatesInsteadOfOverflowing) {
    drawScale = 1.0;
    // Values beyond int range clamp to INT_MAX or INT_MIN, and NaN gives 0. -0.9 also gives 0,
    // because the cut goes toward zero and not down to -1.
    EXPECT_EQ(MapX(1e300), INT_MAX);
    EXPECT_EQ(MapY(-1e300), INT_MIN);
    EXPECT_EQ(MapX(std::nan("")), 0);
    EXPECT_EQ(MapX(-0.9), 0);
}

// A sheet built in memory with frames 100 to 115 and width 64, so the tests vary only the cell
// height.
SpriteSheet Sheet(int cellHeight) {
    SpriteSheet sheet{};
    for (int f = 0; f < 16; ++f) sheet.frames[f] = 100 + f;
    sheet.cellWidth = 64;
    sheet.cellHeight = cellHeight;
    return sheet;
}

// The corners that DrawImageQuad received, as window points.
std::vector<double> QuadCorners() {
    std::vector<double> out;
    const auto& calls = fake::Calls();
    // Exactly one call is expected. On none, an empty vector is returned so the caller's size
    // assertion fails instead of indexing a missing call.
    EXPECT_EQ(calls.size(), 1u);
    if (calls.empty()) return out;
    for (int k = 0; k < 8; ++k) out.push_back(std::stod(calls.back().args[k]));
    return out;
}

struct BandCase {
    const char* name;
    double x1, y1, x2, y2;
    int cellHeight;
    // Given in canvas units; the test multiplies them by its draw scale.
    std::vector<double> corners;  // P1, P2, P3, P4 on the canvas
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class BandTest : public GraphicsTest, public ::testing::WithParamInterface<BandCase> {};

// At a large scale the truncation is negligible and the corners show the band's geometry.
TEST_P(BandTest, CornersLieHalfTheCellHeightEitherSide) {
    const BandCase& c = GetParam();
    // At scale 1000 the one-pixel cut is within the 1.0 tolerance after the expected values are
    // scaled.
    drawScale = 1000;
    DrawSpriteStrip(Sheet(c.cellHeight), c.x1, c.y1, c.x2, c.y2);
    const std::vector<double> got = QuadCorners();
    ASSERT_EQ(got.size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(got[k], c.corners[k] * 1000, 1.0) << "coordinate " << k;
}

// The band reaches cellHeight / 2 in whole pixels on each side, so both 41 and 40 give 20. For the
// diagonal, the direction (30, 40) has length 50 and the sideways unit is (0.8, -0.6). Ten of
// those units from (0, 0) give P1 (8, -6), and the other side gives P4 (-8, 6). Running leftwards
// puts P1 below the start, so the picture is turned.
INSTANTIATE_TEST_SUITE_P(
    Bands, BandTest,
    ::testing::Values(BandCase{"Rightwards", 100, 200, 300, 200, 41, {100, 180, 300, 180, 300, 220, 100, 220}},
                      BandCase{"LeftwardsIsTurned", 300, 200, 100, 200, 41, {300, 220, 100, 220, 100, 180, 300, 180}},
                      BandCase{"Downwards", 50, 100, 50, 300, 40, {70, 100, 70, 300, 30, 300, 30, 100}},
                      BandCase{"Upwards", 50, 300, 50, 100, 40, {30, 300, 30, 100, 70, 100, 70, 300}},
                      BandCase{"DiagonalDownRight", 0, 0, 30, 40, 20, {8, -6, 38, 34, 22, 46, -8, 6}},
                      BandCase{"DiagonalUpRight", 0, 40, 30, 0, 20, {-8, 34, 22, -6, 38, 6, 8, 46}}),
    [](const auto& info) { return std::string(info.param.name); });

// At scale 1 the rounding of the angle constants moves truncated corners by one pixel.
TEST_F(GraphicsTest, BandAtScaleOneCarriesTheAngleRounding) {
    // The quad draws handle 105, the sixth frame of Sheet, next to last in the call.
    animPhase = 5;
    DrawSpriteStrip(Sheet(41), 100, 200, 300, 200);
    EXPECT_EQ(fake::CallTexts(), Texts({"DrawImageQuad(99,180,299,180,300,219,100,219,105,1)"}));
}

TEST_F(GraphicsTest, BandBetweenCoincidingPointsDrawsNothing) {
    // A band of zero length, or one with a NaN end, has no direction and draws nothing.
    DrawSpriteStrip(Sheet(41), 100, 200, 100, 200);
    DrawSpriteStrip(Sheet(41), std::nan(""), 200, 100, 200);
    EXPECT_TRUE(fake::Calls().empty());
}

}  // namespace
