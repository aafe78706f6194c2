// A movie drawn larger than its frames has the frames to come stretched on its decoding thread;
// a frame that shows one only copies it, and the pixels are exactly those of SDL's own stretch.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/image/image_store.h"
#include "platform/movie/frame_stretch.h"
#include "platform/movie/movie_decoder.h"
#include "tests/kit/draw_headless.h"
#include "tests/kit/movie_fixtures.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace movie_fixtures;
using sound_fixtures::Media;

constexpr int kW = 320;
constexpr int kH = 240;

class MovieStretchAhead : public HeadlessKit {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        StartKit(kW, kH);
    }

    // What SDL's renderer draws when it stretches `bgra` (rows unpadded) over `w` x `h`.
    static std::vector<std::uint32_t> SdlStretch(const std::vector<std::uint8_t>& bgra, int fromW, int fromH, int w,
                                                 int h, SDL_ScaleMode mode) {
        kit::FlushDirectDraws();
        SDL_Renderer* r = kit::GetVideo().renderer;
        SDL_Texture* from = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fromW, fromH);
        SDL_Texture* onto = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        std::vector<std::uint32_t> pixels(std::size_t(w) * h);
        EXPECT_EQ(SDL_UpdateTexture(from, nullptr, bgra.data(), fromW * 4), 0);
        SDL_SetTextureScaleMode(from, mode);
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        EXPECT_EQ(SDL_SetRenderTarget(r, onto), 0);
        EXPECT_EQ(SDL_RenderCopy(r, from, nullptr, nullptr), 0);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0);
        SDL_DestroyTexture(from);
        SDL_DestroyTexture(onto);
        kit::BindCurrentTarget();
        return pixels;
    }
};

struct StretchCase {
    int fromW, fromH, toW, toH;
    SDL_ScaleMode mode;
    bool opaque = true;
};

// The stretch off the renderer against the renderer's, on noise, growing and shrinking, with
// and without alpha.
TEST_F(MovieStretchAhead, StretchesAsTheRendererDoes) {
    const StretchCase cases[] = {
        {33, 17, 320, 240, SDL_ScaleModeLinear},        {33, 17, 320, 240, SDL_ScaleModeNearest},
        {64, 48, 301, 199, SDL_ScaleModeLinear},        {64, 48, 301, 199, SDL_ScaleModeNearest},
        {160, 90, 320, 180, SDL_ScaleModeLinear},       {300, 200, 97, 61, SDL_ScaleModeLinear},
        {50, 30, 317, 233, SDL_ScaleModeLinear, false},
    };
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromW << "x" << c.fromH << " to " << c.toW << "x" << c.toH << " mode "
                                        << int(c.mode));
        kit::Pixels noise = fixtures::Noise(c.fromW, c.fromH, 7);
        std::vector<std::uint8_t> bgra(noise.rgba.size());
        for (std::size_t i = 0; i < bgra.size(); i += 4) {
            bgra[i] = noise.rgba[i + 2];
            bgra[i + 1] = noise.rgba[i + 1];
            bgra[i + 2] = noise.rgba[i];
            bgra[i + 3] = c.opaque ? 255 : noise.rgba[i + 3];  // movie frames are opaque; pictures need not be
        }
        std::vector<std::uint8_t> padded(kit::FrameBufferBytes(c.fromW, c.fromH));
        for (int y = 0; y < c.fromH; ++y) {
            std::memcpy(padded.data() + std::size_t(kit::FramePitch(c.fromW)) * y, bgra.data() + c.fromW * 4 * y,
                        c.fromW * 4);
        }
        std::vector<std::uint8_t> out(kit::FrameBufferBytes(c.toW, c.toH));
        ASSERT_TRUE(kit::StretchFrame(padded.data(), kit::FramePitch(c.fromW), c.fromW, c.fromH, out.data(),
                                      kit::FramePitch(c.toW), c.toW, c.toH, c.mode));
        std::vector<std::uint32_t> got(std::size_t(c.toW) * c.toH);
        for (int y = 0; y < c.toH; ++y) {
            std::memcpy(got.data() + std::size_t(c.toW) * y, out.data() + std::size_t(kit::FramePitch(c.toW)) * y,
                        c.toW * 4);
        }
        EXPECT_EQ(got, SdlStretch(bgra, c.fromW, c.fromH, c.toW, c.toH, c.mode));
    }
}

// A movie drawn over the whole window, larger than its frames: after the first frame the
// frames come stretched from its thread, and every draw shows SDL's stretch of the frame due.
TEST_F(MovieStretchAhead, FramesDrawnLargerComeStretchedAndShowWhatSdlDraws) {
    struct MovieCase {
        const char* file;
        int seekMs;
        SDL_ScaleMode mode;
    };
    const MovieCase cases[] = {
        {"odd_33x17_theora.ogv", 200, SDL_ScaleModeLinear},
        {"odd_33x17_theora.ogv", 300, SDL_ScaleModeNearest},
        {"colour_bt601.mp4", 100, SDL_ScaleModeLinear},
    };
    for (const MovieCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " mode " << int(c.mode));
        SetTextureFiltering(c.mode == SDL_ScaleModeLinear ? 1 : 0);
        ImageHandle h = LoadImageFile(Media(c.file).c_str(), 0);
        ASSERT_GE(h, 0);
        auto* player = dynamic_cast<kit::MoviePlayer*>(kit::Images().Get(h)->movie.get());
        ASSERT_NE(player, nullptr);
        auto draw = [&] {
            ClearRenderTarget(nullptr);
            EXPECT_EQ(DrawImageStretched(0, 0, kW, kH, h, 0), 0);
            return Frame();
        };
        auto expected = [&] {
            std::vector<std::uint8_t> bgra;
            double start = 0;
            int w = 0;
            int hh = 0;
            EXPECT_TRUE(player->CopyDueFrame(&bgra, &start, &w, &hh));
            return SdlStretch(bgra, w, hh, kW, kH, c.mode);
        };
        ASSERT_TRUE(WaitFor([&] { return kit::Images().Get(h)->movie->FrameNumber() != 0 || (draw(), false); }, 2000));
        // The first draw asks for the stretch: the frames already waiting get it too.
        std::vector<std::uint32_t> drawn = draw();
        EXPECT_EQ(drawn, expected());
        ASSERT_TRUE(WaitFor([&] { return player->FramesStretchedAhead() > 0; }, 2000))
            << "the frames waiting are stretched on the movie's thread";
        drawn = draw();
        EXPECT_EQ(drawn, expected());

        // The queue empties at a seek, and a frame joins it once stretched.
        ASSERT_EQ(SeekImageMovie(h, c.seekMs), 0);
        std::vector<std::uint8_t> due;
        double start = 0;
        const std::uint64_t stretched = player->FramesStretchedAhead();
        ASSERT_TRUE(WaitFor([&] { return player->CopyDueFrame(&due, &start); }, 2000));
        EXPECT_GT(player->FramesStretchedAhead(), stretched) << "the frames to come are stretched too";
        const std::uint64_t shownBefore = player->FrameNumber();
        std::vector<std::uint32_t> first = draw();
        EXPECT_NE(player->FrameNumber(), shownBefore);
        std::vector<std::uint32_t> want = expected();
        EXPECT_EQ(first, want);
        EXPECT_GT(std::set<std::uint32_t>(want.begin(), want.end()).size(), 4u) << "a frame with detail to compare";
        drawn = draw();
        EXPECT_EQ(drawn, want);
        ReleaseHandle(h, 0);
    }
}

}  // namespace
