// Pictures and movie frames stretched to the same size draw after draw are stretched once and
// then drawn unscaled: blended or not, every draw must give the pixels a fresh stretch gives,
// and a changed source (a new movie frame, another picture, another cell) must never show the
// stretch kept from the old one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/image/image_store.h"
#include "tests/kit/draw_headless.h"

namespace {

// A background with edges and colours under the blended pictures.
void DrawBackground() {
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    SetBlendState(0, 0);
    ASSERT_EQ(DrawRectangle(0, 0, 160, 240, 0x336699, 1), 0);
    ASSERT_EQ(DrawRectangle(160, 0, 320, 120, 0xCC8844, 1), 0);
}

struct Case {
    const char* name;
    int filtering;
    int opacity;  // 255 draws in blend mode 0
    int x1, y1, x2, y2;
    bool quad;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StretchCacheTest : public HeadlessKit, public ::testing::WithParamInterface<Case> {
protected:
    // The back buffer after the background and one draw of `h`, as the case draws it, with the
    // far corner moved in by `shrink` pixels.
    std::vector<std::uint32_t> DrawOnce(ImageHandle h, int shrink = 0) {
        const Case& c = GetParam();
        int x2 = c.x2 + (c.x2 > c.x1 ? -shrink : shrink);
        int y2 = c.y2 - shrink;
        DrawBackground();
        SetBlendState(c.opacity == 255 ? 0 : 1, c.opacity);
        int rc = c.quad ? DrawImageQuad(c.x1, c.y1, x2, c.y1, x2, y2, c.x1, y2, h, 1)
                        : DrawImageStretched(c.x1, c.y1, x2, y2, h, 1);
        EXPECT_EQ(rc, 0);
        SetBlendState(0, 0);
        std::vector<std::uint32_t> frame = Frame();
        for (std::uint32_t& p : frame) p &= 0xFFFFFF;  // what is shown: the colours
        return frame;
    }
};

TEST_P(StretchCacheTest, RepeatsMatchFirstDraw) {
    StartKit(320, 240);
    SetTextureFiltering(GetParam().filtering);
    ImageHandle h = Load(fixtures::Sample(), "sample.png");
    ASSERT_GE(h, 0);
    std::vector<std::uint32_t> first = DrawOnce(h);
    for (int draw = 1; draw < 4; ++draw) ASSERT_EQ(DrawOnce(h), first) << "draw " << draw;
    // Another size afterwards: what a picture never drawn before shows at that size.
    ImageHandle fresh = Load(fixtures::Sample(), "fresh.png");
    ASSERT_GE(fresh, 0);
    std::vector<std::uint32_t> smaller = DrawOnce(fresh, 7);
    ASSERT_NE(smaller, first);
    for (int draw = 0; draw < 3; ++draw) ASSERT_EQ(DrawOnce(h, 7), smaller) << "smaller, draw " << draw;
    EXPECT_EQ(ReleaseHandle(h, 0), 0);
}

TEST_P(StretchCacheTest, NewPictureNeverGetsOldStretch) {
    StartKit(320, 240);
    SetTextureFiltering(GetParam().filtering);
    ImageHandle old = Load(fixtures::Sample(), "sample.png");
    ASSERT_GE(old, 0);
    for (int draw = 0; draw < 3; ++draw) DrawOnce(old);
    ASSERT_EQ(ReleaseHandle(old, 0), 0);

    kit::Pixels other = fixtures::Sample();
    for (std::size_t i = 0; i < other.rgba.size(); i += 4)
        other.rgba[i] = static_cast<std::uint8_t>(255 - other.rgba[i]);
    ImageHandle h = Load(other, "other.png");
    ASSERT_GE(h, 0);
    std::vector<std::uint32_t> first = DrawOnce(h);
    EXPECT_EQ(DrawOnce(h), first);
    EXPECT_EQ(DrawOnce(h), first);
    // The first draw of a picture always stretches afresh: compare with a picture never cached.
    ImageHandle fresh = Load(other, "fresh.png");
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(DrawOnce(fresh), first);
}

const Case kCases[] = {
    {"NearestOpaqueDraw", 0, 255, 10, 20, 310, 230, false},  {"NearestHalfOpacity", 0, 128, 10, 20, 310, 230, false},
    {"BilinearOpaqueDraw", 1, 255, 10, 20, 310, 230, false}, {"BilinearHalfOpacity", 1, 128, 10, 20, 310, 230, false},
    {"BilinearSmall", 1, 255, 100, 90, 113, 99, false},      {"Mirrored", 1, 128, 310, 20, 10, 230, false},
    {"ReachingOff", 1, 128, -40, -10, 300, 250, false},      {"Quad", 1, 128, 10, 20, 310, 230, true},
    {"MirroredQuad", 1, 255, 310, 20, 10, 230, true},
};

INSTANTIATE_TEST_SUITE_P(Draws, StretchCacheTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Cells of one sheet share a texture: each is stretched from its own part.
TEST_F(HeadlessKit, CellsOfOneSheetAreEachStretchedFromTheirOwnPart) {
    StartKit(160, 120);
    SetTextureFiltering(1);
    ASSERT_GE(Load(fixtures::Sample(), "sheet.png"), 0);
    std::string path = dir_.File("sheet.png");
    ImageHandle cells[2] = {-1, -1};
    ASSERT_EQ(LoadImageTiles(path.c_str(), 2, 2, 1, 2, 3, cells, 0), 0);
    std::vector<std::uint32_t> shown[2];
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(ClearRenderTarget(nullptr), 0);
            ASSERT_EQ(DrawImageStretched(0, 0, 160, 120, cells[i], 1), 0);
            if (round == 0) {
                shown[i] = Frame();
            } else {
                ASSERT_EQ(Frame(), shown[i]) << "cell " << i << " round " << round;
            }
        }
    }
    EXPECT_NE(shown[0], shown[1]);
}

// A movie whose frames are textures the test fills; it tells its frames apart by number, or,
// with `numbered` off, cannot.
class TestMovie : public kit::MovieSource {
public:
    SDL_Texture* frame = nullptr;
    std::uint64_t number = 0;
    bool numbered = true;
    int Width() const override { return 32; }
    int Height() const override { return 18; }
    void Start() override {}
    void Pause() override {}
    void Seek(int) override {}
    bool IsPlaying() const override { return true; }
    int PositionMs() const override { return 0; }
    SDL_Texture* FrameTexture(SDL_Renderer*) override { return frame; }
    std::uint64_t FrameNumber() const override { return numbered ? number : 0; }
    void SetSuspended(bool) override {}
};

class MovieStretchTest : public HeadlessKit {
protected:
    void SetUp() override {
        StartKit(320, 240);  // large enough to be worth keeping
        SetTextureFiltering(1);
        SDL_Renderer* r = kit::GetVideo().renderer;
        movie_->frame = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 32, 18);
        reference_->frame = movie_->frame;
        reference_->numbered = false;
        handle_ = Add(movie_);
        referenceHandle_ = Add(reference_);
    }
    void TearDown() override {
        ReleaseHandle(handle_, 0);
        ReleaseHandle(referenceHandle_, 0);
        SDL_DestroyTexture(movie_->frame);
        HeadlessKit::TearDown();
    }
    static ImageHandle Add(std::shared_ptr<kit::MovieSource> movie) {
        auto entry = std::make_unique<kit::ImageEntry>();
        entry->movie = std::move(movie);
        return kit::Images().Add(std::move(entry));
    }
    // Puts frame `number` into the movie's texture: a split picture whose colours follow it.
    void ShowFrame(std::uint64_t number) {
        SDL_Renderer* r = kit::GetVideo().renderer;
        SDL_SetRenderTarget(r, movie_->frame);
        Uint8 shade = static_cast<Uint8>(40 * number);
        SDL_SetRenderDrawColor(r, shade, 255 - shade, 90, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawColor(r, 255 - shade, 30, shade, 255);
        SDL_Rect half{0, 0, 13, 18};
        SDL_RenderFillRect(r, &half);
        kit::BindCurrentTarget();
        movie_->number = number;
    }
    std::vector<std::uint32_t> Drawn(ImageHandle h) {
        EXPECT_EQ(ClearRenderTarget(nullptr), 0);
        EXPECT_EQ(DrawImageStretched(0, 0, 320, 240, h, 1), 0);
        return Frame();
    }

    std::shared_ptr<TestMovie> movie_ = std::make_shared<TestMovie>();
    std::shared_ptr<TestMovie> reference_ = std::make_shared<TestMovie>();  // the same frames, never kept
    ImageHandle handle_ = -1;
    ImageHandle referenceHandle_ = -1;
};

TEST_F(MovieStretchTest, EachDrawShowsTheCurrentFrameAsAFreshStretchDoes) {
    // Frames drawn three times, twice, once, once, then three times again: each way the kit
    // keeps or drops the stretch.
    const int drawsOfFrame[] = {3, 2, 1, 1, 3};
    std::uint64_t number = 0;
    for (int draws : drawsOfFrame) {
        ShowFrame(++number);
        std::vector<std::uint32_t> fresh = Drawn(referenceHandle_);
        for (int draw = 0; draw < draws; ++draw) {
            ASSERT_EQ(Drawn(handle_), fresh) << "frame " << number << " draw " << draw;
        }
    }
}

TEST_F(MovieStretchTest, AMovieWithoutFrameNumbersIsStretchedOnEveryDraw) {
    movie_->numbered = false;
    ShowFrame(1);
    Drawn(handle_);
    Drawn(handle_);
    ShowFrame(2);
    EXPECT_EQ(Drawn(handle_), Drawn(referenceHandle_));
}

}  // namespace
