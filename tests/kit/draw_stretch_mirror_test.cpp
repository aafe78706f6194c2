// Pictures stretched with their corners given the other way round are mirrored. For an opaque
// picture drawn unblended the kit stretches on its scratch target and mirrors the rows itself
// instead of SDL's mirroring draw: every pixel, alpha included, must be what SDL's draw gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/kit/draw_headless.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

struct Mirror {
    const char* name;
    int x1, y1, x2, y2;
};

void PrintTo(const Mirror& m, std::ostream* os) { *os << m.name; }

const Mirror kMirrors[] = {
    {"AcrossWider", 150, 10, 20, 40},  // a band drawn right to left, as the lower half's holds are
    {"AcrossNarrower", 40, 50, 10, 80}, {"AcrossOwnSize", 57, 60, 20, 83}, {"Down", 20, 110, 180, 70},
    {"Both", 190, 119, 5, 1},           {"OneColumn", 101, 5, 100, 90},
};

// Whether the picture has alpha of its own: then SDL's draw is left alone.
enum class Alpha { Opaque, Own };

void PrintTo(Alpha a, std::ostream* os) { *os << (a == Alpha::Opaque ? "opaque" : "own alpha"); }

class StretchMirrorTest : public HeadlessKit,
                          public ::testing::WithParamInterface<std::tuple<Mirror, int, Alpha, int>> {
protected:
    std::vector<std::uint32_t> Draw(ImageHandle background, ImageHandle picture) {
        const auto& [m, filtering, alpha, useAlpha] = GetParam();
        SetBlendState(0, 0);
        SetTextureFiltering(0);
        EXPECT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, background, 0), 0);
        SetTextureFiltering(filtering);
        EXPECT_EQ(DrawImageStretched(m.x1, m.y1, m.x2, m.y2, picture, useAlpha), 0);
        SetTextureFiltering(0);
        return Frame();
    }
};

TEST_P(StretchMirrorTest, GivesSdlsPixels) {
    const Alpha alpha = std::get<2>(GetParam());
    StartKit(kWidth, kHeight);
    const ImageHandle background = Load(fixtures::Noise(kWidth, kHeight, 3), "background.png");
    kit::Pixels pixels = fixtures::Noise(37, 23, 17);
    if (alpha == Alpha::Opaque) {
        for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
    }
    const ImageHandle picture = Load(pixels, "picture.png");
    ASSERT_GE(background, 0);
    ASSERT_GE(picture, 0);
    kit::Video& v = kit::GetVideo();
    ASSERT_TRUE(v.software);

    v.software = false;  // SDL's own mirroring draw
    const std::vector<std::uint32_t> want = Draw(background, picture);
    v.software = true;
    ASSERT_EQ(v.scratch, nullptr);
    const std::vector<std::uint32_t> got = Draw(background, picture);
    if (alpha == Alpha::Opaque) {
        ASSERT_NE(v.scratch, nullptr) << "left to SDL: the kit's mirroring was not tested";
    }

    SetBlendState(0, 0);
    ASSERT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, background, 0), 0);
    ASSERT_NE(want, Frame()) << "the picture drew nothing";
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "pixel " << i % kWidth << "," << i / kWidth;
    }
}

INSTANTIATE_TEST_SUITE_P(Mirrors, StretchMirrorTest,
                         ::testing::Combine(::testing::ValuesIn(kMirrors), ::testing::Values(0, 1),
                                            ::testing::Values(Alpha::Opaque, Alpha::Own), ::testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) != 0 ? "Bilinear" : "Nearest") +
                                    (std::get<2>(info.param) == Alpha::Opaque ? "Opaque" : "OwnAlpha") +
                                    (std::get<3>(info.param) != 0 ? "UseAlpha" : "NoAlpha");
                         });

}  // namespace
