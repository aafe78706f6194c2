// Loading pictures from files: every format by content, cells, sizes, the log on failure.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log_lines.h"
#include "platform/kit.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/image_fixtures.h"

namespace {

// The lines logged since the last clear that mention `text`.
int LinesNaming(const std::string& text) {
    int n = 0;
    // The comparison adds 0 or 1, so a line counts once however often it names the text.
    for (const std::string& line : kit::RecentLogLines()) n += line.find(text) != std::string::npos;
    return n;
}

// Each file's bytes are written under an extension that belongs to another format, or under none,
// so a load can succeed only by reading the content; every fixture is expected to come back 5 x 3.
TEST(ImageLoad, EveryFormatIsRecognisedByContentWhateverItsName) {
    TempDir dir;
    kit::Pixels sample = fixtures::Sample();
    // JPEG, 24-bit BMP and 24-bit TGA hold no alpha, so those writers get the opaque sample while
    // the others get the one with transparency.
    kit::Pixels opaque = fixtures::OpaqueSample();
    const std::pair<const char*, std::string> files[] = {
        {"a.bmp", fixtures::Png(sample)},
        {"b.png", fixtures::Jpeg(opaque, 90)},
        {"c.jpg", fixtures::Tiff(sample, dir.Path())},
        {"d.tga", fixtures::Bmp24(opaque)},
        {"e.dds", fixtures::Tga24(opaque)},
        {"f.tif", fixtures::DdsArgb(sample)},
        {"no_extension", fixtures::Png(sample)},
    };
    for (const auto& [name, bytes] : files) {
        ImageHandle h = LoadImageFile(dir.Write(name, bytes).c_str(), 0);
        ASSERT_GE(h, 0) << name;
        int w = 0;
        int hgt = 0;
        ASSERT_EQ(QueryImageSize(h, &w, &hgt), 0) << name;
        EXPECT_EQ(w, 5) << name;
        EXPECT_EQ(hgt, 3) << name;
        EXPECT_EQ(ReleaseHandle(h, 0), 0) << name;
    }
}

// The file is written with one capitalisation and asked for with backslashes and all lower case,
// so the load has to match the separators and the case.
TEST(ImageLoad, WindowsStylePathsFindTheFile) {
    TempDir dir;
    dir.Write("Graphic/Jacket.PNG", fixtures::Png(fixtures::Sample()));
    std::string path = dir.Path() + "\\graphic\\jacket.png";
    ImageHandle h = LoadImageFile(path.c_str(), 0);
    EXPECT_GE(h, 0);
    ReleaseHandle(h, 0);
}

TEST(ImageLoad, TilesAreCutRowByRowWithEveryCellItsOwnHandle) {
    TempDir dir;
    // 130 x 90 cut into 4 x 4 cells of 32 x 22: the spare columns and rows are not used.
    std::string path = dir.Write("sheet.png", fixtures::Png(fixtures::Solid(130, 90, 0x102030FF)));
    // Cells are filled row by row across the 4 x 4 grid, and the check expects every cell at
    // exactly 32 x 22.
    ImageHandle cells[16];
    ASSERT_EQ(LoadImageTiles(path.c_str(), 16, 4, 4, 32, 22, cells, 0), 0);
    for (int i = 0; i < 16; ++i) {
        int w = 0;
        int h = 0;
        ASSERT_EQ(QueryImageSize(cells[i], &w, &h), 0);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 22);
        // Each cell is compared with every earlier one, which makes 120 comparisons for 16 cells,
        // so any shared handle fails.
        for (int j = 0; j < i; ++j) EXPECT_NE(cells[i], cells[j]);
    }
    for (ImageHandle c : cells) EXPECT_EQ(ReleaseHandle(c, 0), 0);
}

TEST(ImageLoad, TilesThatCannotBeCutAreAllInvalidAndLogged) {
    TempDir dir;
    std::string sheet = dir.Write("sheet.png", fixtures::Png(fixtures::Solid(40, 40, 0x102030FF)));
    std::string missing = dir.File("missing.png");
    const struct {
        const char* what;
        std::string path;
        int count, across, down, cellW, cellH;
    } cases[] = {
        {"missing file", missing, 16, 4, 4, 10, 10},
        {"cells wider than the picture", sheet, 16, 4, 4, 11, 10},
        {"more cells than the grid", sheet, 17, 4, 4, 10, 10},
        {"cells of no size", sheet, 16, 4, 4, 0, 10},
    };
    for (const auto& c : cases) {
        // The array has 17 slots so that the case asking for 17 cells still writes within bounds.
        ImageHandle cells[17];
        // A value that no failure returns, so any cell the loader leaves alone shows up in the
        // check below.
        for (ImageHandle& h : cells) h = 12345;
        // Clearing the log here means only this case's lines are counted, and each failure must
        // log exactly one line naming its path.
        kit::ClearRecentLogLines();
        EXPECT_EQ(LoadImageTiles(c.path.c_str(), c.count, c.across, c.down, c.cellW, c.cellH, cells, 0), -1) << c.what;
        // Only the first `count` cells are checked, and every one must be -1 even though the
        // failure comes before any cutting.
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(cells[i], -1) << c.what << " cell " << i;
        EXPECT_EQ(LinesNaming(c.path), 1) << c.what;
    }
}

TEST(ImageLoad, HandlesAreNeverReusedAndReleaseOnlyOnce) {
    TempDir dir;
    std::string path = dir.Write("a.png", fixtures::Png(fixtures::Sample()));
    ImageHandle first = LoadImageFile(path.c_str(), 0);
    ASSERT_GE(first, 0);
    ASSERT_EQ(ReleaseHandle(first, 0), 0);
    ImageHandle second = LoadImageFile(path.c_str(), 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(ReleaseHandle(first, 0), -1);
    // A sentinel that shows a failed query leaves its output untouched; the height pointer is null
    // to show a null output is accepted.
    int w = -5;
    EXPECT_EQ(QueryImageSize(first, &w, nullptr), -1);
    EXPECT_EQ(w, -5);
    EXPECT_EQ(ReleaseHandle(second, 0), 0);
}

// A text file named .png must fail with -1 and produce exactly one log line naming it, whatever
// else the loader tries.
TEST(ImageLoad, AFileThatIsNoPictureIsTriedAsAMovieAndFailsWithOneLine) {
    TempDir dir;
    std::string text = dir.Write("notes.png", "This is a text file with a picture's name.\r\n");
    kit::ClearRecentLogLines();
    EXPECT_EQ(LoadImageFile(text.c_str(), 0), -1);
    EXPECT_EQ(LinesNaming(text), 1);
}

}  // namespace
