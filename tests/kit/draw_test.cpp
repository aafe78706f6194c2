// Drawing on the back buffer of a headless kit, read back pixel by pixel.
#include <memory>

#include "platform/core/subsystems.h"
#include "platform/image/image_store.h"
#include "tests/kit/draw_headless.h"

namespace {

// Frame() and Pixel() give 0xAARRGGBB with alpha in the top byte, while the fixtures take
// 0xRRGGBBAA: Solid with 0xFF0000FF reads back as kRed.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Two pixels side by side: red left, blue right.
kit::Pixels RedBlue() {
    // Both pixels start opaque red; bytes 4 to 7 are the second pixel's RGBA, so zeroing byte 4
    // and filling byte 6 turns it blue.
    kit::Pixels p = fixtures::Solid(2, 1, 0xFF0000FF);
    p.rgba[4] = 0;
    p.rgba[6] = 255;
    return p;
}

using DrawTest = HeadlessKit;

TEST_F(DrawTest, StretchedImageCoversExactlyItsRectangle) {
    StartKit(64, 48);
    ImageHandle red = Load(fixtures::Solid(3, 2, 0xFF0000FF));
    ASSERT_GE(red, 0);
    // Right and bottom are exclusive: columns 10 to 30 and rows 5 to 25 fill, 21 by 21 pixels from
    // a 3x2 picture, as the loop below checks.
    ASSERT_EQ(DrawImageStretched(10, 5, 31, 26, red, 1), 0);
    std::vector<std::uint32_t> frame = Frame();
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 10 && x < 31 && y >= 5 && y < 26;
            ASSERT_EQ(frame[y * 64 + x], inside ? kRed : kBlack) << x << "," << y;
        }
    }
}

TEST_F(DrawTest, CellsAreCutRowByRowAndOutliveTheWholeImage) {
    StartKit(64, 16);
    // A 3 x 2 sheet of 2 x 2 cells: red, green, blue / white, black, grey.
    const std::uint32_t colours[6] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0x808080FF};
    kit::Pixels sheet = fixtures::Solid(6, 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // A pixel's cell is its cell row times 3 plus its cell column; pixel (3,2) lies in
            // cell 1*3+1 = 4, black.
            std::uint32_t c = colours[(y / 2) * 3 + x / 2];
            // The colour is written highest byte first: k=0 shifts by 24 for red, k=3 by 0 for
            // alpha.
            for (int k = 0; k < 4; ++k) sheet.rgba[(y * 6 + x) * 4 + k] = static_cast<std::uint8_t>(c >> (24 - 8 * k));
        }
    }
    std::string path = dir_.Write("sheet.png", fixtures::Png(sheet));
    ImageHandle whole = LoadImageFile(path.c_str(), 0);
    ImageHandle cells[6];
    ASSERT_EQ(LoadImageTiles(path.c_str(), 6, 3, 2, 2, 2, cells, 0), 0);
    // The whole image is released before any cell is drawn, so the cells must draw without it.
    ASSERT_EQ(ReleaseHandle(whole, 0), 0);
    for (int i = 0; i < 6; ++i) {
        int w = 0;
        int h = 0;
        ASSERT_EQ(QueryImageSize(cells[i], &w, &h), 0);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        // The test expects cells[i] to be the i-th colour, so cells come out in reading order.
        ASSERT_EQ(DrawImageStretched(i * 10, 0, i * 10 + 8, 8, cells[i], 1), 0);
    }
    std::vector<std::uint32_t> frame = Frame();
    for (int i = 0; i < 6; ++i) {
        // Shifting the RGBA colour right by 8 drops its alpha, and OR-ing 0xFF000000 makes it the
        // opaque ARGB read back: 0x808080FF becomes 0xFF808080.
        std::uint32_t want = 0xFF000000 | (colours[i] >> 8);
        // Row 4 lies inside each 8-pixel-high draw; columns i*10, i*10+4 and i*10+7 are its first,
        // middle and last columns.
        EXPECT_EQ(frame[4 * 64 + i * 10 + 4], want) << "cell " << i;
        EXPECT_EQ(frame[4 * 64 + i * 10], want) << "cell " << i << " left edge";
        EXPECT_EQ(frame[4 * 64 + i * 10 + 7], want) << "cell " << i << " right edge";
    }
}

TEST_F(DrawTest, QuadCornersMapTheImagesCornersInOrder) {
    StartKit(40, 40);
    ImageHandle image = Load(RedBlue());
    ASSERT_GE(image, 0);
    // Upright: top-left, top-right, bottom-right, bottom-left.
    ASSERT_EQ(DrawImageQuad(0, 0, 20, 0, 20, 10, 0, 10, image, 1), 0);
    // Mirrored: the image's top-left corner on the right.
    ASSERT_EQ(DrawImageQuad(20, 20, 0, 20, 0, 30, 20, 30, image, 1), 0);
    // Turned a quarter clockwise: the image's top edge runs down the right side.
    ASSERT_EQ(DrawImageQuad(40, 0, 40, 20, 30, 20, 30, 0, image, 1), 0);
    // Red is the image's left pixel. The upright quad keeps it on the left, the mirrored one puts
    // it on the right, and the turned one puts it at the top, so (35,4) is red and (35,15) blue.
    EXPECT_EQ(Pixel(4, 5), kRed);
    EXPECT_EQ(Pixel(15, 5), kBlue);
    EXPECT_EQ(Pixel(4, 25), kBlue);
    EXPECT_EQ(Pixel(15, 25), kRed);
    EXPECT_EQ(Pixel(35, 4), kRed);
    EXPECT_EQ(Pixel(35, 15), kBlue);
    // The upright quad covers its rectangle like a stretched copy would.
    std::vector<std::uint32_t> frame = Frame();
    // The region stops short of the other two quads, the turned one at x 30 and the mirrored one
    // at y 20, so any lit pixel there belongs to the upright quad.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 28; ++x) {
            bool inside = x < 20 && y < 10;
            EXPECT_EQ(frame[y * 40 + x] != kBlack, inside) << x << "," << y;
        }
    }
}

TEST_F(DrawTest, TransparencyFollowsUseAlphaAndTheBlendState) {
    StartKit(80, 10);
    // White at alpha 0x80, about half.
    ImageHandle half = Load(fixtures::Solid(1, 1, 0xFFFFFF80), "half.png");
    ImageHandle opaque = Load(fixtures::Solid(1, 1, 0xFFFFFFFF), "opaque.png");
    ASSERT_GE(half, 0);
    ASSERT_GE(opaque, 0);

    // Mode 0: the image's own alpha when asked for, opaque otherwise; the parameter is ignored.
    SetBlendState(0, 10);
    DrawImageStretched(0, 0, 10, 10, half, 1);
    DrawImageStretched(10, 0, 20, 10, half, 0);
    // Mode 1 at 128: half of an opaque image, a quarter of a half-transparent one.
    SetBlendState(1, 128);
    // Mode 1 scales by 128/255: opaque white over black gives about 128, and the half-alpha
    // picture gives about 128*128/255 = 64.
    DrawImageStretched(20, 0, 30, 10, opaque, 1);
    DrawImageStretched(30, 0, 40, 10, half, 1);
    DrawImageQuad(40, 0, 50, 0, 50, 10, 40, 10, opaque, 1);
    DrawRectangle(50, 0, 60, 10, 0xFFFFFF, 1);
    // Mode 1 at 0 draws nothing; back in mode 0 a box is opaque again.
    SetBlendState(1, 0);
    DrawImageStretched(60, 0, 70, 10, opaque, 1);
    SetBlendState(0, 0);
    // DrawRectangle takes 0xRRGGBB without alpha; this one must come out as fully opaque kGreen.
    DrawRectangle(70, 0, 80, 10, 0x00FF00, 1);

    // Each 10-pixel column is sampled at its centre on row 5, and its grey is checked within 2 to
    // allow for rounding in blending.
    const struct {
        int x;
        int grey;
        const char* what;
    } cases[] = {
        {5, 128, "mode 0, own alpha"},     {15, 255, "mode 0, drawn opaque"},
        {25, 128, "mode 1, opaque image"}, {35, 64, "mode 1, half-transparent image"},
        {45, 128, "mode 1, quad"},         {55, 128, "mode 1, box"},
        {65, 0, "mode 1 at opacity 0"},
    };
    for (const auto& c : cases) {
        std::uint32_t p = Pixel(c.x, 5);
        EXPECT_NEAR(Red(p), c.grey, 2) << c.what;
        EXPECT_NEAR(Blue(p), c.grey, 2) << c.what;
    }
    EXPECT_EQ(Pixel(75, 5), kGreen);
    // The quad's triangles meet without blending twice along their seams.
    std::vector<std::uint32_t> frame = Frame();
    for (int y = 0; y < 10; ++y) {
        // Blending twice along the diagonal seam would give about 128 + 127*128/255 = 192 there,
        // well outside the tolerance.
        for (int x = 40; x < 50; ++x) EXPECT_NEAR(Red(frame[y * 80 + x]), 128, 2) << x << "," << y;
    }
}

TEST_F(DrawTest, FilteringChoosesBetweenNearestAndBilinear) {
    StartKit(40, 4);
    // Two opaque black pixels; setting bytes 4 to 6 makes the second one white.
    kit::Pixels blackWhite = fixtures::Solid(2, 1, 0x000000FF);
    for (int k = 4; k < 7; ++k) blackWhite.rgba[k] = 255;
    ImageHandle image = Load(blackWhite);
    SetTextureFiltering(0);
    DrawImageStretched(0, 0, 20, 2, image, 0);
    SetTextureFiltering(1);
    DrawImageStretched(20, 0, 40, 2, image, 0);
    std::vector<std::uint32_t> frame = Frame();
    // With nearest filtering each source pixel fills 10 of the 20 columns, with no grey between
    // them.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(frame[x], x < 10 ? kBlack : kWhite) << "nearest " << x;
    // Bilinear: black at the left end, white at the right, a ramp between.
    int middle = Red(frame[30]);
    EXPECT_GT(middle, 40);
    EXPECT_LT(middle, 215);
    EXPECT_LT(Red(frame[25]), middle);
    EXPECT_GT(Red(frame[35]), middle);
}

TEST_F(DrawTest, RectanglesFilledAndOutlined) {
    StartKit(30, 30);
    // Going by the checks below, a last argument of 1 fills and 0 outlines; the right and bottom
    // edges are exclusive, so the fill ends at 11 and the outline's far sides lie at 24.
    ASSERT_EQ(DrawRectangle(2, 2, 12, 12, 0x0000FF, 1), 0);
    ASSERT_EQ(DrawRectangle(15, 15, 25, 25, 0xFF0000, 0), 0);
    EXPECT_EQ(Pixel(2, 2), kBlue);
    EXPECT_EQ(Pixel(11, 11), kBlue);
    EXPECT_EQ(Pixel(12, 12), kBlack);
    EXPECT_EQ(Pixel(15, 20), kRed);
    EXPECT_EQ(Pixel(24, 20), kRed);
    EXPECT_EQ(Pixel(20, 15), kRed);
    EXPECT_EQ(Pixel(20, 24), kRed);
    EXPECT_EQ(Pixel(20, 20), kBlack);
}

TEST_F(DrawTest, InvalidAndReleasedHandlesDrawNothing) {
    StartKit(20, 20);
    ImageHandle image = Load(fixtures::Solid(1, 1, 0xFF0000FF));
    ASSERT_EQ(ReleaseHandle(image, 0), 0);
    // A second release of the same handle fails like a release of -1, and draws and size queries
    // on either handle return -1, leave w and h untouched and leave the frame black.
    EXPECT_EQ(ReleaseHandle(image, 0), -1);
    EXPECT_EQ(ReleaseHandle(-1, 0), -1);
    EXPECT_EQ(DrawImageStretched(0, 0, 20, 20, image, 1), -1);
    EXPECT_EQ(DrawImageStretched(0, 0, 20, 20, -1, 1), -1);
    EXPECT_EQ(DrawImageQuad(0, 0, 20, 0, 20, 20, 0, 20, image, 1), -1);
    int w = 77;
    int h = 88;
    EXPECT_EQ(QueryImageSize(image, &w, &h), -1);
    EXPECT_EQ(QueryImageSize(-1, &w, &h), -1);
    EXPECT_EQ(w, 77);
    EXPECT_EQ(h, 88);
    for (std::uint32_t p : Frame()) ASSERT_EQ(p, kBlack);
}

TEST_F(DrawTest, ImagesLoadedBeforeStartUpDrawAfterIt) {
    ImageHandle early = Load(fixtures::Solid(2, 2, 0x00FF00FF));
    ASSERT_GE(early, 0);
    int w = 0;
    int h = 0;
    ASSERT_EQ(QueryImageSize(early, &w, &h), 0);
    EXPECT_EQ(w, 2);
    // The size is known before the kit starts, but drawing fails until there is a renderer; the
    // same handle draws once StartKit has run.
    EXPECT_EQ(DrawImageStretched(0, 0, 4, 4, early, 1), -1);  // no renderer yet
    StartKit(8, 8);
    ASSERT_EQ(DrawImageStretched(0, 0, 4, 4, early, 1), 0);
    EXPECT_EQ(Pixel(2, 2), kGreen);
}

TEST_F(DrawTest, DrawingGoesToTheSelectedTarget) {
    StartKit(16, 16);
    ImageHandle red = Load(fixtures::Solid(1, 1, 0xFF0000FF));
    ASSERT_EQ(SelectRenderTarget(VisibleBufferTarget), 0);
    ASSERT_EQ(DrawImageStretched(0, 0, 16, 16, red, 1), 0);
    // The red went only to the visible buffer, so the back buffer, which Pixel reads, is still
    // black.
    ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
    EXPECT_EQ(Pixel(8, 8), kBlack);
}

// A movie stand-in: no frame at first, then a blue one.
class StillMovie : public kit::MovieSource {
public:
    SDL_Texture* frame = nullptr;
    int Width() const override { return 32; }
    int Height() const override { return 18; }
    void Start() override {}
    void Pause() override {}
    void Seek(int) override {}
    bool IsPlaying() const override { return false; }
    int PositionMs() const override { return 0; }
    // Returns whatever the test has put in `frame`; while that is null the draw still returns 0
    // and leaves the frame black.
    SDL_Texture* FrameTexture(SDL_Renderer*) override { return frame; }
    void SetSuspended(bool) override {}
};

TEST_F(DrawTest, MovieImagesShowTheirCurrentFrame) {
    StartKit(16, 16);
    auto movie = std::make_shared<StillMovie>();
    auto entry = std::make_unique<kit::ImageEntry>();
    entry->movie = movie;
    ImageHandle handle = kit::Images().Add(std::move(entry));
    int w = 0;
    int h = 0;
    ASSERT_EQ(QueryImageSize(handle, &w, &h), 0);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 18);

    EXPECT_EQ(DrawImageStretched(0, 0, 16, 16, handle, 1), 0);
    EXPECT_EQ(Pixel(8, 8), kBlack);

    SDL_Renderer* r = kit::GetVideo().renderer;
    movie->frame = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 32, 18);
    SDL_SetRenderTarget(r, movie->frame);
    SDL_SetRenderDrawColor(r, 0, 0, 255, 255);
    SDL_RenderClear(r);
    ASSERT_EQ(DrawImageStretched(0, 0, 16, 16, handle, 1), 0);
    EXPECT_EQ(Pixel(8, 8), kBlue);
    // The handle is released before its frame texture is destroyed.
    ASSERT_EQ(ReleaseHandle(handle, 0), 0);
    SDL_DestroyTexture(movie->frame);
}

}  // namespace
