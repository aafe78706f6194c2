// Screenshots: a baseline JPEG of quality 80 of the current target, replaced atomically.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/core/log_lines.h"
#include "platform/image/pixels.h"
#include "tests/kit/draw_headless.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    if (d) closedir(d);
    return names;
}

// The start-of-frame markers the file holds, in order (0xC0 baseline, 0xC2 progressive...).
std::vector<int> FrameMarkers(const std::string& jpeg) {
    std::vector<int> markers;
    std::size_t i = 2;
    while (i + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[i]) == 0xFF) {
        int marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (marker == 0xDA) break;  // the scan follows
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            markers.push_back(marker);
        }
        std::size_t length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]);
        i += 2 + length;
    }
    return markers;
}

// The quantisation tables libjpeg makes for a quality, in natural order.
std::vector<std::vector<int>> TablesForQuality(int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    c.in_color_space = JCS_RGB;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    std::vector<std::vector<int>> tables;
    for (int t = 0; t < 2; ++t) tables.emplace_back(c.quant_tbl_ptrs[t]->quantval, c.quant_tbl_ptrs[t]->quantval + 64);
    jpeg_destroy_compress(&c);
    return tables;
}

struct JpegInfo {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = true;
    std::vector<std::vector<int>> tables;
};

JpegInfo ReadInfo(const std::string& bytes) {
    jpeg_decompress_struct d;
    jpeg_error_mgr e;
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    JpegInfo info;
    if (jpeg_read_header(&d, TRUE) == JPEG_HEADER_OK) {
        info.width = static_cast<int>(d.image_width);
        info.height = static_cast<int>(d.image_height);
        info.components = d.num_components;
        info.progressive = d.progressive_mode;
        for (int t = 0; t < 2 && d.quant_tbl_ptrs[t] != nullptr; ++t) {
            info.tables.emplace_back(d.quant_tbl_ptrs[t]->quantval, d.quant_tbl_ptrs[t]->quantval + 64);
        }
    }
    jpeg_destroy_decompress(&d);
    return info;
}

class ScreenshotTest : public HeadlessKit {
protected:
    // The frame shown: red left half, blue right half, presented.
    void ShowRedBlue(int width, int height) {
        StartKit(width, height);
        ImageHandle red = Load(fixtures::Solid(1, 1, 0xFF0000FF), "red.png");
        ImageHandle blue = Load(fixtures::Solid(1, 1, 0x0000FFFF), "blue.png");
        DrawImageStretched(0, 0, width / 2, height, red, 0);
        DrawImageStretched(width / 2, 0, width, height, blue, 0);
        ASSERT_EQ(PresentFrame(), 0);
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);  // the back buffer black, the screen still red and blue
    }
};

TEST_F(ScreenshotTest, VisibleScreenIsSavedAsBaselineJpegOfQuality80) {
    ShowRedBlue(96, 54);
    TempDir shots;
    std::string path = shots.File("title_001.jpg");
    ASSERT_EQ(SelectRenderTarget(VisibleBufferTarget), 0);
    ASSERT_EQ(SaveScreenRegion(0, 0, 96, 54, path.c_str(), 1, 80, 1, -1), 0);
    ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);

    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(FrameMarkers(bytes), std::vector<int>{0xC0});
    JpegInfo info = ReadInfo(bytes);
    EXPECT_EQ(info.width, 96);
    EXPECT_EQ(info.height, 54);
    EXPECT_EQ(info.components, 3);
    EXPECT_FALSE(info.progressive);
    EXPECT_EQ(info.tables, TablesForQuality(80));
    EXPECT_NE(info.tables, TablesForQuality(75));

    kit::Pixels got;
    std::string reason;
    ASSERT_EQ(kit::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &got, &reason),
              kit::DecodeResult::Ok);
    const std::uint8_t* left = got.rgba.data() + (27 * 96 + 10) * 4;
    const std::uint8_t* right = got.rgba.data() + (27 * 96 + 85) * 4;
    EXPECT_GT(left[0], 220);
    EXPECT_LT(left[2], 40);
    EXPECT_LT(right[0], 40);
    EXPECT_GT(right[2], 220);
    EXPECT_EQ(FolderEntries(shots.Path()), std::vector<std::string>{"title_001.jpg"});
}

TEST_F(ScreenshotTest, RegionOfTheBackBufferWhenItIsTheTarget) {
    ShowRedBlue(96, 54);
    TempDir shots;
    std::string path = shots.File("part.jpg");
    ASSERT_EQ(SaveScreenRegion(10, 4, 50, 24, path.c_str(), 1, 80, 1, -1), 0);
    JpegInfo info = ReadInfo(ReadFile(path));
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 20);
    kit::Pixels got;
    std::string bytes = ReadFile(path);
    std::string reason;
    ASSERT_EQ(kit::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &got, &reason),
              kit::DecodeResult::Ok);
    for (std::size_t i = 0; i < got.rgba.size(); i += 4) ASSERT_LT(got.rgba[i] + got.rgba[i + 1] + got.rgba[i + 2], 30);
}

TEST_F(ScreenshotTest, AnExistingFileIsReplacedWhole) {
    ShowRedBlue(64, 36);
    TempDir shots;
    std::string path = shots.Write("shot.jpg", std::string(100000, 'x'));
    ASSERT_EQ(SelectRenderTarget(VisibleBufferTarget), 0);
    ASSERT_EQ(SaveScreenRegion(0, 0, 64, 36, path.c_str(), 1, 80, 1, -1), 0);
    std::string bytes = ReadFile(path);
    EXPECT_LT(bytes.size(), 100000u);
    EXPECT_EQ(ReadInfo(bytes).width, 64);
    EXPECT_EQ(FolderEntries(shots.Path()), std::vector<std::string>{"shot.jpg"});
}

TEST_F(ScreenshotTest, RectanglesOffTheScreenWriteNothing) {
    ShowRedBlue(64, 36);
    TempDir shots;
    std::string path = shots.File("shot.jpg");
    std::string kept = shots.Write("kept.jpg", "old");
    ASSERT_EQ(SelectRenderTarget(VisibleBufferTarget), 0);
    const int rects[][4] = {{0, 0, 64, 37}, {0, 0, 65, 36}, {-1, 0, 64, 36}, {10, 10, 10, 20}, {20, 10, 10, 20}};
    for (const auto& r : rects) {
        kit::ClearRecentLogLines();
        EXPECT_EQ(SaveScreenRegion(r[0], r[1], r[2], r[3], path.c_str(), 1, 80, 1, -1), -1);
        EXPECT_EQ(kit::RecentLogLines().size(), 1u);
        EXPECT_EQ(SaveScreenRegion(r[0], r[1], r[2], r[3], kept.c_str(), 1, 80, 1, -1), -1);
    }
    EXPECT_EQ(FolderEntries(shots.Path()), std::vector<std::string>{"kept.jpg"});
    EXPECT_EQ(ReadFile(kept), "old");
}

TEST_F(ScreenshotTest, AFolderThatCannotBeWrittenLeavesNothingAndLogs) {
    ShowRedBlue(64, 36);
    TempDir shots;
    std::string path = shots.File("no/such/folder/shot.jpg");
    kit::ClearRecentLogLines();
    EXPECT_EQ(SaveScreenRegion(0, 0, 64, 36, path.c_str(), 1, 80, 1, -1), -1);
    std::vector<std::string> lines = kit::RecentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos);
    EXPECT_TRUE(FolderEntries(shots.Path()).empty());
}

// The program shortens a long title to the longest name a file may have; the save must not
// need a longer one on the way.
TEST_F(ScreenshotTest, TheLongestFileNameIsSavedAndLeavesNothingElse) {
    ShowRedBlue(64, 36);
    for (const std::string& title : {std::string(251, 'a'), std::string(83, 'x') + [] {
                                         std::string kana;
                                         for (int i = 0; i < 56; ++i) kana += "\xE3\x81\x82";  // U+3042
                                         return kana;
                                     }()}) {
        TempDir shots;
        const std::string name = title + ".jpg";
        ASSERT_EQ(name.size(), 255u);
        ASSERT_EQ(SaveScreenRegion(0, 0, 64, 36, shots.File(name).c_str(), 1, 80, 1, -1), 0) << name.substr(0, 10);
        EXPECT_EQ(ReadInfo(ReadFile(shots.File(name))).width, 64);
        EXPECT_EQ(FolderEntries(shots.Path()), std::vector<std::string>{name});
    }
}

}  // namespace
