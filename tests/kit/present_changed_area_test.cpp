// A present copies to the window only the area in which the frame differs from the one the
// window shows: whatever the area, the window ends up showing the whole new frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/frame_record.h"
#include "tests/kit/draw_headless.h"

namespace {

// Wider than the blocks the comparison steps over, and not a multiple of them.
constexpr int kWidth = 203;
constexpr int kHeight = 37;

struct Box {
    int left, top, right, bottom;
    unsigned colour;
};

struct Case {
    const char* name;
    std::vector<Box> boxes;  // drawn over the first frame; the frame after removes them again
};

// With the frame record on, the rows that changed are known from the draws; with it off, the
// whole frame is searched.
class PresentChangedAreaTest : public HeadlessKit, public testing::WithParamInterface<std::tuple<Case, bool>> {
protected:
    void TearDown() override {
        kit::SetFrameRecord(true);
        HeadlessKit::TearDown();
    }
    void DrawFrame(ImageHandle picture, const std::vector<Box>& boxes) {
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
        ASSERT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, picture, 1), 0);
        for (const Box& b : boxes) ASSERT_EQ(DrawRectangle(b.left, b.top, b.right, b.bottom, b.colour, 1), 0);
    }
    // Presents the frame drawn and checks that the window shows all of it.
    void PresentAndCompare(const char* step) {
        SCOPED_TRACE(step);
        const std::vector<std::uint32_t> frame = Opaque(Frame());
        ASSERT_EQ(PresentFrame(), 0);
        EXPECT_EQ(Window(), frame);
    }
};

TEST_P(PresentChangedAreaTest, TheWindowShowsTheWholeNewFrame) {
    ASSERT_NO_FATAL_FAILURE(StartKit(kWidth, kHeight));
    ASSERT_TRUE(kit::HasCanvas());
    kit::SetFrameRecord(std::get<1>(GetParam()));
    const std::vector<Box>& boxes = std::get<0>(GetParam()).boxes;
    const ImageHandle picture = Load(fixtures::Noise(29, 11, 5));
    ASSERT_GE(picture, 0);
    const std::vector<Box> none;
    // Twice the plain frame, so that the window holds it; then the changes, then without them.
    for (const char* step : {"plain", "plain again"}) {
        ASSERT_NO_FATAL_FAILURE(DrawFrame(picture, none));
        PresentAndCompare(step);
    }
    ASSERT_NO_FATAL_FAILURE(DrawFrame(picture, boxes));
    PresentAndCompare("changed");
    ASSERT_NO_FATAL_FAILURE(DrawFrame(picture, boxes));
    PresentAndCompare("changed again");
    ASSERT_NO_FATAL_FAILURE(DrawFrame(picture, none));
    PresentAndCompare("plain after");
}

const Case kCases[] = {
    {"TopLeftPixel", {{0, 0, 1, 1, 0xFF00FF}}},
    {"BottomRightPixel", {{kWidth - 1, kHeight - 1, kWidth, kHeight, 0x00FF00}}},
    {"OppositeCorners", {{0, kHeight - 1, 1, kHeight, 0xFFFFFF}, {kWidth - 1, 0, kWidth, 1, 0x0000FF}}},
    {"ColumnInTheMiddle", {{100, 0, 102, kHeight, 0xFF0000}}},
    {"RowInTheMiddle", {{0, 18, kWidth, 19, 0x00FFFF}}},
    {"NarrowBoxesFarApart", {{3, 5, 5, 9, 0x123456}, {190, 30, 198, 33, 0x654321}}},
    {"BoxAcrossABlockEdge", {{60, 10, 70, 20, 0xFFFF00}}},
    {"EverythingChanges", {{0, 0, kWidth, kHeight, 0x808080}}},
};

INSTANTIATE_TEST_SUITE_P(Areas, PresentChangedAreaTest, testing::Combine(testing::ValuesIn(kCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Case, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "RowsKnown" : "RowsSearched");
                         });

}  // namespace
