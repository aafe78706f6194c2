// Pictures stretched without blending again and again (backgrounds) are stretched once and
// copied after that: every draw must give the pixels the first one gave.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/kit/draw_headless.h"

namespace {

// Filtering 0 is nearest and 1 bilinear, as SetTextureFiltering takes them; the corners may reach
// past the target, and useAlpha is passed straight to DrawImageStretched.
struct Case {
    const char* name;
    int filtering;
    int x1, y1, x2, y2;
    int useAlpha;
};

// gtest prints a case through PrintTo, so a failure names the case instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StretchRepeatTest : public HeadlessKit, public ::testing::WithParamInterface<Case> {};

TEST_P(StretchRepeatTest, EveryDrawGivesTheSamePixels) {
    const Case& c = GetParam();
    StartKit(320, 240);
    SetTextureFiltering(c.filtering);
    ImageHandle h = Load(fixtures::Stripes(), "stripes.png");
    ASSERT_GE(h, 0);
    std::vector<std::uint32_t> first;
    // The first of four draws is the reference and the other three must match it; the blue
    // rectangle under each gives the uncovered parts a colour to compare.
    for (int draw = 0; draw < 4; ++draw) {
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
        ASSERT_EQ(DrawRectangle(0, 0, 320, 240, 0x336699, 1), 0);
        ASSERT_EQ(DrawImageStretched(c.x1, c.y1, c.x2, c.y2, h, c.useAlpha), 0);
        std::vector<std::uint32_t> frame = Frame();
        for (std::uint32_t& p : frame) p &= 0xFFFFFF;  // what is shown: the colours
        if (draw == 0) {
            first = frame;
        } else {
            ASSERT_EQ(frame, first) << "draw " << draw;
        }
        // Presenting between draws makes each repeat a new frame, as a background drawn every
        // frame would be.
        ASSERT_EQ(PresentFrame(), 0);
    }
    // Another size afterwards is stretched anew.
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    ASSERT_EQ(DrawImageStretched(0, 0, 300, 200, h, c.useAlpha), 0);
    std::vector<std::uint32_t> other = Frame();
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    // No colour mask here, so alpha must match too: drawing the new size twice must leave exactly
    // the frame one draw left.
    ASSERT_EQ(DrawImageStretched(0, 0, 300, 200, h, c.useAlpha), 0);
    ASSERT_EQ(DrawImageStretched(0, 0, 300, 200, h, c.useAlpha), 0);
    EXPECT_EQ(Frame(), other);
    ReleaseHandle(h, 0);
}

// "ReachingOff" passes every edge of the 320x240 target, and "Blended" is the only case with
// useAlpha 1.
const Case kCases[] = {
    {"Nearest", 0, 10, 20, 310, 230, 0},   {"Bilinear", 1, 10, 20, 310, 230, 0},
    {"WholeTarget", 1, 0, 0, 320, 240, 0}, {"ReachingOff", 1, -40, -10, 300, 250, 0},
    {"Blended", 1, 10, 20, 310, 230, 1},
};

INSTANTIATE_TEST_SUITE_P(Draws, StretchRepeatTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
