// A picture decoded whole and drawn smaller and smoothly keeps only the stretch drawn, with the
// pixels the whole picture stretched shows; and a frame makes few textures, the rest following.
#include <gtest/gtest.h>

#include <vector>

#include "platform/image/decode_pool.h"
#include "tests/kit/draw_headless.h"

namespace {

// Noise with every alpha from clear to opaque.
kit::Pixels Translucent(int width, int height) {
    kit::Pixels p = fixtures::Noise(width, height, 9);
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = static_cast<std::uint8_t>(i * 37 / 4);
    return p;
}

class LazyFitTest : public HeadlessKit {
protected:
    // The frame with the picture stretched over (x, y)-(x + w, y + h) in the given blend state.
    std::vector<std::uint32_t> Drawn(ImageHandle h, int x, int y, int w, int ht, int blendMode) {
        EXPECT_EQ(ClearRenderTarget(nullptr), 0);
        SetBlendState(blendMode, 128);
        EXPECT_EQ(DrawImageStretched(x, y, x + w, y + ht, h, 1), 0);
        SetBlendState(0, 0);
        std::vector<std::uint32_t> frame = Frame();
        EXPECT_EQ(PresentFrame(), 0);
        return frame;
    }
};

TEST_F(LazyFitTest, ASmoothSmallerDrawKeepsOnlyItsStretchAndShowsWhatTheWholePictureShows) {
    StartKit(200, 160);
    SetTextureFiltering(1);
    const std::pair<const char*, std::string> files[] = {
        {"noise.png", fixtures::Png(fixtures::Noise(96, 64, 5))},
        {"alpha.png", fixtures::Png(Translucent(70, 50))},
        {"alpha.tga", fixtures::Tga32Rle(Translucent(64, 48))},
    };
    struct Place {
        int x, y, w, h;
    };
    // Inside, and reaching off each edge (where the renderer clips what it stretched).
    const Place places[] = {{8, 8, 40, 30}, {-13, -7, 40, 30}, {180, 140, 33, 25}, {60, 150, 21, 17}};
    for (const auto& [name, bytes] : files) {
        const std::string path = dir_.Write(name, bytes);
        ImageHandle lazy = LoadImageFile(path.c_str(), 0);
        ASSERT_GE(lazy, 0) << name;
        int w = 0;
        int h = 0;
        ASSERT_EQ(QueryImageSize(lazy, &w, &h), 0);
        ImageHandle whole = -1;
        ASSERT_EQ(LoadImageTiles(path.c_str(), 1, 1, 1, w, h, &whole, 0), 0) << name;
        for (const Place& p : places) {
            if (p.w >= w || p.h >= h) continue;
            for (int blend : {0, 1}) {
                // Twice: the second draw of the whole picture comes from its kept stretch.
                for (int round = 0; round < 2; ++round) {
                    EXPECT_EQ(Drawn(lazy, p.x, p.y, p.w, p.h, blend), Drawn(whole, p.x, p.y, p.w, p.h, blend))
                        << name << " at " << p.x << "," << p.y << " " << p.w << "x" << p.h << " blend " << blend;
                }
                EXPECT_EQ(kit::LazyImageBytes(), static_cast<std::size_t>(p.w) * p.h * 4)
                    << name << ": the texture holds more than the stretch drawn";
            }
        }
        // Drawn mirrored, or with nearest pixels, it needs the whole picture again.
        EXPECT_EQ(Drawn(lazy, 48, 38, -40, -30, 0), Drawn(whole, 48, 38, -40, -30, 0)) << name << " mirrored";
        SetTextureFiltering(0);
        EXPECT_EQ(Drawn(lazy, 8, 8, 40, 30, 0), Drawn(whole, 8, 8, 40, 30, 0)) << name << " nearest";
        SetTextureFiltering(1);
        ReleaseHandle(whole, 0);
        ReleaseHandle(lazy, 0);
        EXPECT_EQ(kit::LazyImageBytes(), 0u) << name;
    }
}

TEST_F(LazyFitTest, AFrameMakesItsTexturesWithinALimitAndTheRestFollowInLaterFrames) {
    StartKit(200, 160);
    // The real clock's way, with time enough for every decode, and one texture a frame.
    kit::SetDecodeWaitLimit(10000);
    kit::SetUploadLimit(0);
    const std::uint32_t colours[] = {0xE01010FF, 0x10E010FF, 0x1010E0FF, 0xE0E010FF};
    std::vector<ImageHandle> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(Load(fixtures::Solid(32, 32, colours[i]), "solid" + std::to_string(i) + ".png"));
        ASSERT_GE(pictures.back(), 0);
    }
    for (int frame = 1; frame <= 5; ++frame) {
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(DrawImageStretched(8 + 40 * i, 8, 40 + 40 * i, 40, pictures[i], 1), 0);
        int shown = 0;
        for (int i = 0; i < 4; ++i) shown += Pixel(24 + 40 * i, 24) != 0xFF000000u;
        EXPECT_EQ(shown, std::min(frame, 4)) << "frame " << frame;
        ASSERT_EQ(PresentFrame(), 0);
    }
    for (ImageHandle h : pictures) ReleaseHandle(h, 0);
}

TEST_F(LazyFitTest, PicturesDecodedAheadTakeTheScaleOfTheDrawThatAskedNotOfALargerDrawBefore) {
    StartKit(200, 160);
    kit::SetDecodeWaitLimit(0);
    // Large enough that its decode is still under way a moment later.
    const std::string jpeg = fixtures::Jpeg(fixtures::Noise(2048, 1024, 3), 90);
    ImageHandle first = LoadImageFile(dir_.Write("a.jpg", jpeg).c_str(), 0);
    ASSERT_GE(first, 0);
    // Drawn whole (as a play view's background is), then a page of the same size is loaded and
    // the first is drawn small among them before its decode is there: the page is decoded
    // ahead at the small draw's scale (an eighth), not whole.
    ASSERT_EQ(DrawImageStretched(0, 0, 2048, 1024, first, 1), 0);
    ImageHandle sibling = LoadImageFile(dir_.Write("b.jpg", jpeg).c_str(), 0);
    ASSERT_GE(sibling, 0);
    ASSERT_EQ(DrawImageStretched(0, 0, 256, 128, first, 1), 0);
    EXPECT_LE(kit::LazyImageBytes(), 2048u * 1024 * 4 + 256 * 128 * 4);
    ASSERT_EQ(PresentFrame(), 0);
    ReleaseHandle(sibling, 0);
    ReleaseHandle(first, 0);
}

}  // namespace
