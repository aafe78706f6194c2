// Blended quads on the software renderer are blended by the kit rather than by SDL's own
// geometry path: every pixel, alpha included, must be what SDL's path gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/kit/draw_headless.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Quad {
    const char* name;
    int x[4];
    int y[4];
    bool kitBlends;  // false: left to SDL
};

void PrintTo(const Quad& q, std::ostream* os) { *os << q.name; }

const Quad kQuads[] = {
    {"Upright", {10, 90, 90, 10}, {10, 10, 50, 50}, true},
    {"Mirrored", {100, 20, 20, 100}, {10, 10, 60, 60}, true},
    {"MirroredUnscaled", {57, 20, 20, 57}, {70, 70, 93, 93}, true},
    {"Flipped", {20, 57, 57, 20}, {93, 93, 70, 70}, true},
    {"Turned", {30, 110, 95, 15}, {20, 50, 90, 60}, true},
    {"Thin", {10, 150, 150, 10}, {100, 102, 105, 103}, true},
    {"CentreOnAnEdge", {10, 150, 150, 10}, {100, 102, 103, 101}, false},
    {"WholeTarget", {0, 160, 160, 0}, {0, 0, 120, 120}, true},
    {"ReachingOff", {-20, 60, 60, -20}, {10, 10, 50, 50}, false},
};

// The kit started with a background and a picture to draw over it, both of every colour and
// alpha.
class QuadKit : public HeadlessKit {
protected:
    void StartWithPictures() {
        StartKit(kWidth, kHeight);
        background_ = Load(fixtures::Noise(kWidth, kHeight, 7), "background.png");
        picture_ = Load(fixtures::Noise(37, 23, 11), "picture.png");
        ASSERT_GE(background_, 0);
        ASSERT_GE(picture_, 0);
    }
    ImageHandle background_ = -1;
    ImageHandle picture_ = -1;
};

class QuadBlendTest : public QuadKit, public ::testing::WithParamInterface<std::tuple<Quad, int>> {
protected:
    // The back buffer after the background and the quad at the case's opacity.
    std::vector<std::uint32_t> Draw(ImageHandle background, ImageHandle picture) {
        const auto& [q, opacity] = GetParam();
        SetBlendState(0, 0);
        EXPECT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, background, 0), 0);
        SetBlendState(opacity == 255 ? 0 : 1, opacity);
        EXPECT_EQ(DrawImageQuad(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3], picture, 1), 0);
        SetBlendState(0, 0);
        return Frame();
    }
};

TEST_P(QuadBlendTest, GivesSdlsPixels) {
    ASSERT_NO_FATAL_FAILURE(StartWithPictures());
    const ImageHandle background = background_;
    const ImageHandle picture = picture_;
    kit::Video& v = kit::GetVideo();
    ASSERT_TRUE(v.software);

    v.software = false;  // SDL's own geometry draw
    std::vector<std::uint32_t> want = Draw(background, picture);
    v.software = true;
    ASSERT_EQ(v.scratch, nullptr);
    std::vector<std::uint32_t> got = Draw(background, picture);
    EXPECT_EQ(v.scratch != nullptr, std::get<0>(GetParam()).kitBlends);

    SetBlendState(0, 0);
    ASSERT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, background, 0), 0);
    ASSERT_NE(want, Frame()) << "the quad drew nothing";
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "pixel " << i % kWidth << "," << i / kWidth;
    }
}

INSTANTIATE_TEST_SUITE_P(Quads, QuadBlendTest,
                         ::testing::Combine(::testing::ValuesIn(kQuads), ::testing::Values(255, 128, 77)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Opacity" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Opaque quads (drawn without alpha) are copied by the kit through the same map of sampled
// texels; every pixel, alpha included, must be SDL's, with either filtering.
class QuadCopyTest : public QuadKit, public ::testing::WithParamInterface<std::tuple<Quad, int>> {
protected:
    std::vector<std::uint32_t> Draw() {
        const auto& [q, filtering] = GetParam();
        SetBlendState(0, 0);
        SetTextureFiltering(0);
        EXPECT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, background_, 0), 0);
        SetTextureFiltering(filtering);
        EXPECT_EQ(DrawImageQuad(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3], picture_, 0), 0);
        SetTextureFiltering(0);
        return Frame();
    }
};

TEST_P(QuadCopyTest, GivesSdlsPixels) {
    ASSERT_NO_FATAL_FAILURE(StartWithPictures());
    kit::Video& v = kit::GetVideo();
    ASSERT_TRUE(v.software);

    v.software = false;  // SDL's own geometry draw
    std::vector<std::uint32_t> want = Draw();
    v.software = true;
    ASSERT_EQ(v.scratch, nullptr);
    std::vector<std::uint32_t> got = Draw();
    EXPECT_EQ(v.scratch != nullptr, std::get<0>(GetParam()).kitBlends);

    SetBlendState(0, 0);
    ASSERT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, background_, 0), 0);
    ASSERT_NE(want, Frame()) << "the quad drew nothing";
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "pixel " << i % kWidth << "," << i / kWidth;
    }
}

INSTANTIATE_TEST_SUITE_P(Quads, QuadCopyTest, ::testing::Combine(::testing::ValuesIn(kQuads), ::testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) != 0 ? "Bilinear" : "Nearest");
                         });

// The same quad moved by whole pixels reuses the pixels it sampled the first time: they must
// still be SDL's at the new place.
TEST_F(QuadKit, AQuadMovedByWholePixelsGivesSdlsPixels) {
    ASSERT_NO_FATAL_FAILURE(StartWithPictures());
    kit::Video& v = kit::GetVideo();
    auto draw = [&](int dx, int dy) {
        SetBlendState(0, 0);
        EXPECT_EQ(DrawImageStretched(0, 0, kWidth, kHeight, background_, 0), 0);
        SetBlendState(1, 128);
        // Mirrored, at the picture's own size, as the lower scan line's trail is drawn.
        EXPECT_EQ(DrawImageQuad(57 + dx, 20 + dy, 20 + dx, 20 + dy, 20 + dx, 43 + dy, 57 + dx, 43 + dy, picture_, 1),
                  0);
        SetBlendState(0, 0);
        return Frame();
    };
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{-9, 30}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
        std::vector<std::uint32_t> got = draw(dx, dy);
        v.software = false;  // SDL's own geometry draw
        std::vector<std::uint32_t> want = draw(dx, dy);
        v.software = true;
        ASSERT_EQ(got, want);
    }
}

// Quads big enough that the kit blends their rows over several threads; the pictures' alphas
// change from pixel to pixel.
constexpr int kLargeWidth = 640;
constexpr int kLargeHeight = 400;

const Quad kLargeQuads[] = {
    {"WholeTarget", {0, 640, 640, 0}, {0, 0, 400, 400}, true},
    {"Mirrored", {600, 20, 20, 600}, {20, 20, 380, 380}, true},
    {"Turned", {60, 620, 580, 20}, {10, 60, 390, 340}, true},
};

class LargeQuadBlendTest : public HeadlessKit, public ::testing::WithParamInterface<std::tuple<Quad, int>> {
protected:
    std::vector<std::uint32_t> Draw(ImageHandle background, ImageHandle picture) {
        const auto& [q, opacity] = GetParam();
        SetBlendState(0, 0);
        EXPECT_EQ(DrawImageStretched(0, 0, kLargeWidth, kLargeHeight, background, 0), 0);
        SetBlendState(opacity == 255 ? 0 : 1, opacity);
        EXPECT_EQ(DrawImageQuad(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3], picture, 1), 0);
        SetBlendState(0, 0);
        return Frame();
    }
};

TEST_P(LargeQuadBlendTest, GivesSdlsPixelsOnTheThreadedPath) {
    StartKit(kLargeWidth, kLargeHeight);
    const ImageHandle background = Load(fixtures::Noise(kLargeWidth, kLargeHeight, 5), "background.png");
    const ImageHandle picture = Load(fixtures::Noise(301, 157, 9), "picture.png");
    ASSERT_GE(background, 0);
    ASSERT_GE(picture, 0);
    kit::Video& v = kit::GetVideo();
    ASSERT_TRUE(v.software);

    v.software = false;  // SDL's own geometry draw
    const std::vector<std::uint32_t> want = Draw(background, picture);
    v.software = true;
    ASSERT_EQ(v.scratch, nullptr);
    const std::vector<std::uint32_t> got = Draw(background, picture);
    ASSERT_NE(v.scratch, nullptr) << "left to SDL: the kit's rows were not tested";

    SetBlendState(0, 0);
    ASSERT_EQ(DrawImageStretched(0, 0, kLargeWidth, kLargeHeight, background, 0), 0);
    ASSERT_NE(want, Frame()) << "the quad drew nothing";
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "pixel " << i % kLargeWidth << "," << i / kLargeWidth;
    }
}

INSTANTIATE_TEST_SUITE_P(Quads, LargeQuadBlendTest,
                         ::testing::Combine(::testing::ValuesIn(kLargeQuads), ::testing::Values(255, 128)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Opacity" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
