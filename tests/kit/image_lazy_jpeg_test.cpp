// JPEG pictures decoded when drawn: drawn small or large they show the same picture, their
// memory stays within the budget, and releasing them while decodes are under way is safe.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/core/log_lines.h"
#include "platform/image/decode_pool.h"
#include "tests/kit/draw_headless.h"
#include "tests/kit/memory_cap.h"

namespace {

constexpr std::uint32_t kQuadrantColours[4] = {0xE02020FF, 0x20E020FF, 0x2020E0FF, 0xE0E020FF};

// Four flat quadrants on whole 8x8 blocks: any DCT scale keeps them flat.
kit::Pixels Quadrants(int width, int height) {
    kit::Pixels p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = kQuadrantColours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            px[0] = c >> 24;
            px[1] = (c >> 16) & 0xFF;
            px[2] = (c >> 8) & 0xFF;
            px[3] = 0xFF;
        }
    }
    return p;
}

class LazyJpegTest : public HeadlessKit {
protected:
    ImageHandle LoadJpeg(const kit::Pixels& p, const std::string& name) {
        return LoadImageFile(dir_.Write(name, fixtures::Jpeg(p, 95)).c_str(), 0);
    }
    // The colour at the centre of each quadrant of the rectangle drawn at (x, y), w x h.
    void ExpectQuadrants(int x, int y, int w, int h, const char* what) {
        std::vector<std::uint32_t> frame = Frame();
        int stride = kit::GetVideo().width;
        for (int q = 0; q < 4; ++q) {
            int cx = x + (q % 2 == 0 ? w / 4 : 3 * w / 4);
            int cy = y + (q / 2 == 0 ? h / 4 : 3 * h / 4);
            std::uint32_t got = frame[static_cast<std::size_t>(cy) * stride + cx];
            std::uint32_t want = kQuadrantColours[q];
            EXPECT_NEAR(Red(got), static_cast<int>(want >> 24), 12) << what << " quadrant " << q;
            EXPECT_NEAR(Green(got), static_cast<int>((want >> 16) & 0xFF), 12) << what << " quadrant " << q;
            EXPECT_NEAR(Blue(got), static_cast<int>((want >> 8) & 0xFF), 12) << what << " quadrant " << q;
        }
    }
};

TEST_F(LazyJpegTest, DrawnSmallThenLargeShowsTheSamePictureAtItsFullSize) {
    StartKit(320, 200);
    ImageHandle h = LoadJpeg(Quadrants(256, 128), "quadrants.jpg");
    ASSERT_GE(h, 0);
    int w = 0;
    int hgt = 0;
    ASSERT_EQ(QueryImageSize(h, &w, &hgt), 0);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(hgt, 128);
    const struct {
        int x, y, w, h;
        const char* what;
    } draws[] = {{0, 0, 32, 16, "an eighth"},
                 {40, 0, 64, 32, "a quarter"},
                 {0, 40, 256, 128, "full size"},
                 {120, 0, 48, 24, "small again"}};
    for (const auto& d : draws) {
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
        ASSERT_EQ(DrawImageStretched(d.x, d.y, d.x + d.w, d.y + d.h, h, 0), 0);
        ExpectQuadrants(d.x, d.y, d.w, d.h, d.what);
        ASSERT_EQ(PresentFrame(), 0);
    }
    ASSERT_EQ(QueryImageSize(h, &w, &hgt), 0);
    EXPECT_EQ(w, 256);
    // Mirrored and as a quad, the picture is the same too.
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    ASSERT_EQ(DrawImageStretched(64, 32, 0, 0, h, 0), 0);
    std::uint32_t mirrored = Pixel(64 - 8, 32 - 4);  // the top-left quadrant lands bottom-right
    EXPECT_NEAR(Red(mirrored), 0xE0, 12);
    EXPECT_NEAR(Green(mirrored), 0x20, 12);
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    ASSERT_EQ(DrawImageQuad(0, 0, 64, 0, 64, 32, 0, 32, h, 0), 0);
    ExpectQuadrants(0, 0, 64, 32, "quad");
    ReleaseHandle(h, 0);
}

TEST_F(LazyJpegTest, DecodedPicturesStayWithinTheBudgetAndComeBackWhenDrawnAgain) {
    StartKit(512, 512);
    // 4 MB each when drawn at full size: enough of them go well past the budget.
    std::string bytes = fixtures::Jpeg(Quadrants(1024, 1024), 80);
    const int count = static_cast<int>(kit::kLazyImageBudgetBytes / (4u << 20)) + 8;
    std::vector<ImageHandle> handles;
    for (int i = 0; i < count; ++i) {
        handles.push_back(LoadImageFile(dir_.Write("big_" + std::to_string(i) + ".jpg", bytes).c_str(), 0));
        ASSERT_GE(handles.back(), 0);
    }
    for (ImageHandle h : handles) {
        ASSERT_EQ(DrawImageStretched(-512, -512, 512, 512, h, 0), 0);  // full size, partly on the target
        ASSERT_EQ(PresentFrame(), 0);
        EXPECT_LE(kit::LazyImageBytes(), kit::kLazyImageBudgetBytes);
    }
    // The first one was given back long ago: drawn again, it is decoded again.
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    ASSERT_EQ(DrawImageStretched(0, 0, 512, 512, handles[0], 0), 0);
    ExpectQuadrants(0, 0, 512, 512, "drawn again");
    for (ImageHandle h : handles) ReleaseHandle(h, 0);
    EXPECT_EQ(kit::LazyImageBytes(), 0u);
}

TEST_F(LazyJpegTest, ReleasingPicturesWhileTheyAreDecodedLeavesNothingBehind) {
    StartKit(320, 200);
    std::string bytes = fixtures::Jpeg(Quadrants(512, 256), 80);
    std::vector<ImageHandle> handles;
    for (int i = 0; i < 40; ++i) {
        handles.push_back(LoadImageFile(dir_.Write("j_" + std::to_string(i) + ".jpg", bytes).c_str(), 0));
    }
    // The first draw sets the others decoding ahead; they are released at once.
    ASSERT_EQ(DrawImageStretched(0, 0, 64, 32, handles[0], 0), 0);
    for (ImageHandle h : handles) EXPECT_EQ(ReleaseHandle(h, 0), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kit::LazyImageBytes() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(kit::LazyImageBytes(), 0u);
    EXPECT_EQ(DrawImageStretched(0, 0, 64, 32, handles[1], 0), -1);
}

TEST_F(LazyJpegTest, FilesThatEndBeforeTheirPictureFailAtLoadWithOneLogLine) {
    StartKit(64, 64);
    std::string whole = fixtures::Jpeg(Quadrants(256, 128), 90);
    // Cut inside the scan data; and the same with the end marker put back after the cut.
    const std::string cuts[] = {whole.substr(0, whole.size() * 2 / 3), whole.substr(0, whole.size() - 2)};
    for (const std::string& bytes : cuts) {
        std::string path = dir_.Write("cut.jpg", bytes);
        kit::ClearRecentLogLines();
        EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1);
        std::vector<std::string> lines = kit::RecentLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
    std::string rejoined = whole.substr(0, whole.size() * 2 / 3) + "\xFF\xD9";
    EXPECT_GE(LoadImageFile(dir_.Write("rejoined.jpg", rejoined).c_str(), 0), 0);
}

// What loading lets through must decode when drawn: the checks at load stand in for the
// decode that used to happen there.
TEST_F(LazyJpegTest, DamagedFilesEitherFailAtLoadOrDecodeWhenDrawn) {
    StartKit(64, 64);
    int loaded = 0;
    int refused = 0;
    for (bool progressive : {false, true}) {
        std::string whole = fixtures::Jpeg(fixtures::Stripes(), 90, false, progressive);
        for (unsigned variant = 0; variant < 300; ++variant) {
            std::string bytes = whole;
            unsigned r = variant * 2654435761u + 7;
            for (unsigned f = 0; f <= variant % 6; ++f) {
                r = r * 1103515245u + 12345u;
                std::size_t at = (r >> 8) % bytes.size();
                r = r * 1103515245u + 12345u;
                bytes[at] = static_cast<char>(r >> 16);
            }
            if (variant % 7 == 0) bytes.resize((r >> 4) % bytes.size());
            kit::ClearRecentLogLines();
            ImageHandle h = LoadImageFile(dir_.Write("damaged.jpg", bytes).c_str(), 0);
            if (h < 0) {
                ++refused;
                EXPECT_EQ(kit::RecentLogLines().size(), 1u);
                continue;
            }
            ++loaded;
            EXPECT_EQ(DrawImageStretched(0, 0, 64, 64, h, 0), 0);
            EXPECT_TRUE(kit::RecentLogLines().empty()) << "variant " << variant << ": " << kit::RecentLogLines()[0];
            ReleaseHandle(h, 0);
        }
    }
    // Both outcomes occur, so the table exercises both.
    EXPECT_GT(loaded, 50);
    EXPECT_GT(refused, 50);
}

// Loads and draws the picture at full size with room for the workers' stacks and libjpeg's
// rows, not for the decoded picture; exits 0 when it loaded and the draw returned.
void DrawWithLittleMemoryLeft(const std::string& path) {
    rlim_t cap = static_cast<rlim_t>(memory_cap::DataSegmentBytes() + (160LL << 20));
    rlimit limit{cap, cap};
    setrlimit(RLIMIT_DATA, &limit);
    ImageHandle h = LoadImageFile(path.c_str(), 0);
    int drawn = DrawImageStretched(0, 0, 8192, 8192, h, 0);
    std::_Exit(h >= 0 && drawn == 0 ? 0 : 1);
}

// A picture whose decoded pixels do not fit in the memory left fails when drawn, with a log
// line, and the program goes on: the decode runs on a worker thread, where nothing may escape.
TEST_F(LazyJpegTest, TooLargeForMemoryFailsWhenDrawnProgramGoesOn) {
    if (!memory_cap::kAvailable || !memory_cap::kRefusalsReachTheProgram) {
        GTEST_SKIP() << "a sanitizer's memory cannot be capped";
    }
    // A fresh process, so the workers start under the cap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartKit(64, 64);
    // 8192 x 8192 in its header (256 MB decoded), with enough picture data for a code per block
    // (1 MB of zero bits): it loads, and its decode would succeed with the memory for it.
    std::string bytes = fixtures::Jpeg(fixtures::Solid(8, 8, 0x808080FF), 90);
    std::size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    for (std::size_t i = sof + 5; i < sof + 9; i += 2) {
        bytes[i] = '\x20';
        bytes[i + 1] = '\x00';
    }
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    bytes.insert(bytes.size() - 2, std::string(1 << 20, '\0'));
    std::string path = dir_.Write("large.jpg", bytes);
    EXPECT_EXIT(DrawWithLittleMemoryLeft(path), ::testing::ExitedWithCode(0),
                "Image decode failed: .*large\\.jpg .*out of memory");
}

}  // namespace
