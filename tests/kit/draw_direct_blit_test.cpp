// Pictures drawn at their own size on the software renderer are copied and blended by the
// kit itself: every pixel, alpha included, must be what SDL's own draw gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/direct_blit.h"
#include "tests/kit/draw_headless.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;
constexpr int kPictureW = 37;
constexpr int kPictureH = 23;

struct Place {
    const char* name;
    int x, y;
    bool drawn;  // false: entirely off the target, nothing to draw
};

const Place kPlaces[] = {
    {"Inside", 30, 20, true},
    {"OffTopLeft", -11, -7, true},
    {"OffBottomRight", kWidth - 20, kHeight - 9, true},
    {"AtTheCorner", 0, 0, true},
    {"EntirelyOff", kWidth + 3, 10, false},
};

struct Blending {
    const char* name;
    int mode;
    int opacity;
    int useAlpha;
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
void PrintTo(const Blending& b, std::ostream* os) { *os << b.name; }

const Blending kBlendings[] = {
    {"Alpha", 0, 255, 1},    {"Copy", 0, 255, 0},   {"Opacity128", 1, 128, 1},
    {"Opacity77", 1, 77, 1}, {"Opacity0", 1, 0, 1}, {"Opacity255", 1, 255, 1},
};

class DirectBlitTest : public HeadlessKit, public ::testing::WithParamInterface<std::tuple<Place, Blending, bool>> {
protected:
    std::vector<std::uint32_t> Draw(ImageHandle background, ImageHandle picture) {
        const auto& [place, blending, opaque] = GetParam();
        SetBlendState(0, 0);
        EXPECT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, background, 0), 0);
        SetBlendState(blending.mode, blending.opacity);
        EXPECT_EQ(
            DrawImageStretched(place.x, place.y, place.x + kPictureW, place.y + kPictureH, picture, blending.useAlpha),
            0);
        SetBlendState(0, 0);
        return Frame();
    }
};

TEST_P(DirectBlitTest, GivesSdlsPixels) {
    const auto& [place, blending, opaque] = GetParam();
    StartKit(kWidth, kHeight);
    // The background is drawn unscaled too, so both frames take the same path to it.
    ImageHandle background = Load(fixtures::Noise(kWidth, kHeight, 7), "background.png");
    kit::Pixels p =
        opaque ? fixtures::Solid(kPictureW, kPictureH, 0x336699FF) : fixtures::Noise(kPictureW, kPictureH, 11);
    ImageHandle picture = Load(p, "picture.png");
    ASSERT_GE(background, 0);
    ASSERT_GE(picture, 0);

    kit::SetDirectBlits(false);
    std::vector<std::uint32_t> want = Draw(background, picture);
    kit::SetDirectBlits(true);
    long before = kit::DirectBlitsDone();
    std::vector<std::uint32_t> got = Draw(background, picture);
    EXPECT_EQ(kit::DirectBlitsDone() - before, place.drawn ? 2 : 1) << "the kit drew it itself";

    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "pixel " << i % kWidth << "," << i / kWidth;
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, DirectBlitTest,
                         ::testing::Combine(::testing::ValuesIn(kPlaces), ::testing::ValuesIn(kBlendings),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "Opaque" : "Clear");
                         });

// Drawing to the visible buffer and reading it back after a present both see the kit's own
// writes: the buffers trade places under the renderer.
TEST_F(HeadlessKit, DirectDrawsLandInTheBufferThatIsShown) {
    StartKit(kWidth, kHeight);
    ImageHandle picture = Load(fixtures::Solid(kPictureW, kPictureH, 0x11223344), "picture.png");
    ASSERT_GE(picture, 0);
    SetBlendState(0, 0);
    ASSERT_EQ(DrawImageStretched(5, 6, 5 + kPictureW, 6 + kPictureH, picture, 1), 0);
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u) << "the back buffer was cleared";
    ASSERT_EQ(SelectRenderTarget(VisibleBufferTarget), 0);
    EXPECT_NE(Pixel(10, 10), 0xFF000000u) << "the shown frame keeps the picture";
    EXPECT_EQ(Pixel(4, 10), 0xFF000000u);
    ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
}

}  // namespace
