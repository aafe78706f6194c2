// Quads whose corners fold (a concave corner, crossing edges, an outline that doubles back)
// show nothing and never reach SDL's software geometry, which reads outside the texture for
// them; every other quad still draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/geometry_blend.h"
#include "tests/kit/draw_headless.h"

namespace {

struct Corners {
    const char* name;
    int x[4];
    int y[4];
    bool folds;
};

void PrintTo(const Corners& c, std::ostream* os) { *os << c.name; }

const Corners kCorners[] = {
    {"Upright", {10, 90, 90, 10}, {10, 10, 50, 50}, false},
    {"Mirrored", {90, 10, 10, 90}, {10, 10, 50, 50}, false},
    {"Turned", {30, 110, 95, 15}, {20, 50, 90, 60}, false},
    {"Triangle", {10, 50, 90, 10}, {10, 10, 10, 50}, false},  // a straight corner
    {"OnALine", {10, 40, 70, 100}, {20, 20, 20, 20}, false},
    {"OnAPoint", {40, 40, 40, 40}, {30, 30, 30, 30}, false},
    {"Crossed", {10, 90, 90, 10}, {10, 50, 10, 50}, true},
    {"CrossedSideways", {10, 90, 10, 90}, {10, 10, 50, 50}, true},
    {"Dart", {10, 90, 40, 10}, {10, 10, 20, 90}, true},
    {"DartTurnedBack", {10, 10, 40, 90}, {10, 90, 20, 10}, true},
    {"DoublesBackOnALine", {10, 90, 40, 10}, {10, 10, 10, 50}, true},
};

class CornersTest : public ::testing::TestWithParam<Corners> {};

TEST_P(CornersTest, FoldOnlyWhenConcaveOrCrossed) {
    const Corners& c = GetParam();
    EXPECT_EQ(kit::CornersFold(c.x, c.y), c.folds);
}

INSTANTIATE_TEST_SUITE_P(Quads, CornersTest, ::testing::ValuesIn(kCorners),
                         [](const auto& info) { return std::string(info.param.name); });

class FoldedQuadTest : public HeadlessKit, public ::testing::WithParamInterface<Corners> {};

// Drawn opaque and blended: a folded quad leaves the frame as it was, a sound one changes it.
TEST_P(FoldedQuadTest, ShowsNothingOnlyWhenFolded) {
    ASSERT_NO_FATAL_FAILURE(StartKit(128, 96));
    const ImageHandle picture = Load(fixtures::Noise(37, 23, 5));
    ASSERT_GE(picture, 0);
    const Corners& c = GetParam();
    for (int opacity : {255, 128}) {
        SCOPED_TRACE(opacity);
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
        const std::vector<std::uint32_t> before = Frame();
        SetBlendState(opacity == 255 ? 0 : 1, opacity);
        EXPECT_EQ(DrawImageQuad(c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], c.x[3], c.y[3], picture, 1), 0);
        SetBlendState(0, 0);
        const bool changed = Frame() != before;
        const bool hasArea = std::string(c.name) != "OnALine" && std::string(c.name) != "OnAPoint";
        if (hasArea) {
            EXPECT_EQ(changed, !c.folds);
        }
        if (c.folds) {
            EXPECT_FALSE(changed);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Quads, FoldedQuadTest, ::testing::ValuesIn(kCorners),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
