// A frame equal to the one the window already shows need not be copied to it again; every
// other frame is, and the window always shows what was presented.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/canvas.h"
#include "tests/kit/draw_headless.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class PresentUnchangedTest : public HeadlessKit {
protected:
    // The frame: a picture over black and a box whose colour the caller picks.
    void DrawFrame(ImageHandle picture, unsigned boxColour) {
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
        ASSERT_EQ(DrawImageStretched(3, 4, 40, 30, picture, 1), 0);
        ASSERT_EQ(DrawRectangle(30, 20, 60, 44, boxColour, 1), 0);
    }
};

TEST_F(PresentUnchangedTest, OnlyAnUnchangedFrameSkipsTheCopyAndTheWindowShowsEveryFrame) {
    ASSERT_NO_FATAL_FAILURE(StartKit(kWidth, kHeight));
    ASSERT_TRUE(kit::HasCanvas());
    const ImageHandle picture = Load(fixtures::Noise(17, 13, 3));
    ASSERT_GE(picture, 0);
    struct Step {
        unsigned box;
        bool skipped;
    };
    // The same frame again, another, that one again, and the first again.
    const Step steps[] = {{0x2040F0, false}, {0x2040F0, true}, {0x2040F0, true},
                          {0x2041F0, false}, {0x2041F0, true}, {0x2040F0, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.box);
        ASSERT_NO_FATAL_FAILURE(DrawFrame(picture, step.box));
        const std::vector<std::uint32_t> frame = Opaque(Frame());
        ASSERT_EQ(PresentFrame(), 0);
        EXPECT_EQ(kit::LastShowSkipped(), step.skipped);
        EXPECT_EQ(Window(), frame);
    }
}

TEST_F(PresentUnchangedTest, AnUnchangedFrameIsStillCopiedOnceInAWhile) {
    ASSERT_NO_FATAL_FAILURE(StartKit(kWidth, kHeight));
    const ImageHandle picture = Load(fixtures::Noise(17, 13, 3));
    ASSERT_GE(picture, 0);
    int shown = 0;
    for (int i = 0; i < 100; ++i) {
        ASSERT_NO_FATAL_FAILURE(DrawFrame(picture, 0x102030));
        ASSERT_EQ(PresentFrame(), 0);
        if (!kit::LastShowSkipped()) ++shown;
    }
    EXPECT_GE(shown, 3);
    EXPECT_LE(shown, 10);
}

// A frame drawn on the visible buffer is shown when the back buffer is chosen again, and the
// next frame equal to the old one is copied, not skipped: the window no longer shows it.
TEST_F(PresentUnchangedTest, DrawingOnTheVisibleBufferIsNeverSkipped) {
    ASSERT_NO_FATAL_FAILURE(StartKit(kWidth, kHeight));
    const ImageHandle picture = Load(fixtures::Noise(17, 13, 3));
    ASSERT_GE(picture, 0);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(picture, 0x102030));
    const std::vector<std::uint32_t> first = Opaque(Frame());
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(SelectRenderTarget(VisibleBufferTarget), 0);
    ASSERT_EQ(DrawRectangle(0, 0, 10, 10, 0xFFFFFF, 1), 0);
    ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
    EXPECT_NE(Window(), first);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(picture, 0x102030));
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(Window(), first);
}

}  // namespace
