// The SDL behaviours the canvas, the picture store and the kit's own draws build on, checked on
// SDL's software renderer as the kit uses it. SDL does not promise them; if an SDL update
// changes one, these fail before a frame comes out wrong.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kW = 8;
constexpr int kH = 4;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Distinct values with every alpha from the seed on, so no copy can pass by chance.
std::vector<std::uint32_t> Pattern(int w, int h, std::uint32_t seed) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        out[i] = ((seed + n * 37u) & 0xFFu) << 24 | ((seed * 2654435761u + n * 40503u) & 0xFFFFFFu);
    }
    return out;
}

// A software renderer drawing on memory the test owns, as the kit's canvas is made.
class SoftwareCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormatFrom(first_.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }

    void FillRect(SDL_Rect r, Uint8 red, Uint8 green, Uint8 blue) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, red, green, blue, 255);
        ASSERT_EQ(SDL_RenderFillRect(renderer_, &r), 0);
        ASSERT_EQ(SDL_RenderFlush(renderer_), 0);
    }

    // A picture texture as the kit makes them on the canvas, holding `pixels`.
    SDL_Texture* Picture(const std::vector<std::uint32_t>& pixels) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
        EXPECT_NE(texture_, nullptr) << SDL_GetError();
        if (texture_ != nullptr) {
            EXPECT_EQ(SDL_UpdateTexture(texture_, nullptr, pixels.data(), kW * 4), 0);
        }
        return texture_;
    }

    // The locked texture's pixels, row by row, read back through the lock.
    static std::vector<std::uint32_t> ReadLocked(SDL_Texture* texture) {
        void* pixels = nullptr;
        int pitch = 0;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(kW) * kH);
        EXPECT_EQ(SDL_LockTexture(texture, nullptr, &pixels, &pitch), 0);
        if (pixels == nullptr) return out;
        for (int y = 0; y < kH; ++y) {
            std::memcpy(&out[static_cast<std::size_t>(y) * kW], static_cast<const Uint8*>(pixels) + y * pitch, kW * 4);
        }
        SDL_UnlockTexture(texture);
        return out;
    }

    std::vector<std::uint32_t> first_ = std::vector<std::uint32_t>(kW * kH, kBlack);
    std::vector<std::uint32_t> second_ = std::vector<std::uint32_t>(kW * kH, kBlack);
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

// SDL documents a lock as write-only; the kit reads pictures back through it.
TEST_F(SoftwareCanvasTest, ALockReadsWhatWasUploadedAndWhatTheLastLockWrote) {
    const std::vector<std::uint32_t> uploaded = Pattern(kW, kH, 3);
    SDL_Texture* texture = Picture(uploaded);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ReadLocked(texture), uploaded);

    const std::vector<std::uint32_t> written = Pattern(kW, kH, 99);
    void* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(texture, nullptr, &pixels, &pitch), 0);
    for (int y = 0; y < kH; ++y) {
        std::memcpy(static_cast<Uint8*>(pixels) + y * pitch, &written[static_cast<std::size_t>(y) * kW], kW * 4);
    }
    SDL_UnlockTexture(texture);
    EXPECT_EQ(ReadLocked(texture), written);
}

// The kit keeps a locked pointer past the unlock and locks parts of a picture: the memory must
// be the texture's own, at one address, with a part lock pointing into it.
TEST_F(SoftwareCanvasTest, LocksHandOutTheTexturesOwnStableMemory) {
    const std::vector<std::uint32_t> uploaded = Pattern(kW, kH, 7);
    SDL_Texture* texture = Picture(uploaded);
    ASSERT_NE(texture, nullptr);
    void* whole = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(texture, nullptr, &whole, &pitch), 0);
    SDL_UnlockTexture(texture);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(pitch, kW * 4);

    const SDL_Rect part{3, 2, 4, 2};
    void* inside = nullptr;
    int partPitch = 0;
    ASSERT_EQ(SDL_LockTexture(texture, &part, &inside, &partPitch), 0);
    SDL_UnlockTexture(texture);
    EXPECT_EQ(inside, static_cast<void*>(static_cast<Uint8*>(whole) + part.y * pitch + part.x * 4));
    EXPECT_EQ(partPitch, pitch);

    // Read after the unlock, the memory still holds the picture, and an upload lands in it.
    const auto* kept = static_cast<const std::uint32_t*>(whole);
    EXPECT_EQ(std::vector<std::uint32_t>(kept, kept + kW * kH), uploaded);
    const std::vector<std::uint32_t> next = Pattern(kW, kH, 41);
    ASSERT_EQ(SDL_UpdateTexture(texture, nullptr, next.data(), kW * 4), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(kept, kept + kW * kH), next);
}

// The kit reads and writes the frame in the memory it gave the renderer, once SDL has flushed.
TEST_F(SoftwareCanvasTest, DrawsLandInTheCallersMemoryAfterAFlush) {
    FillRect({1, 1, 2, 2}, 255, 0, 0);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(first_[static_cast<std::size_t>(y) * kW + x], inside ? 0xFFFF0000u : kBlack) << x << "," << y;
        }
    }
}

// The back and visible buffers trade places by pointer under a live renderer: the next draws
// must land in the memory the surface points at now, and the other buffer stay as it was.
TEST_F(SoftwareCanvasTest, SwappingTheSurfaceMemoryMovesTheDraws) {
    FillRect({0, 0, kW, kH}, 0, 255, 0);
    const std::vector<std::uint32_t> green(kW * kH, 0xFF00FF00u);
    ASSERT_EQ(first_, green);

    surface_->pixels = second_.data();
    FillRect({2, 0, 3, 1}, 0, 0, 255);
    EXPECT_EQ(first_, green);
    for (int x = 0; x < kW; ++x) EXPECT_EQ(second_[x], x >= 2 && x < 5 ? 0xFF0000FFu : kBlack) << x;

    surface_->pixels = first_.data();
    FillRect({0, 3, 1, 1}, 255, 255, 255);
    EXPECT_EQ(first_[3 * kW], 0xFFFFFFFFu);
    EXPECT_EQ(second_[3 * kW], kBlack);

    // A picture drawn after the swap lands in the new memory too.
    surface_->pixels = second_.data();
    const std::vector<std::uint32_t> picture = Pattern(kW, kH, 5);
    SDL_Texture* texture = Picture(picture);
    ASSERT_NE(texture, nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    ASSERT_EQ(SDL_RenderCopy(renderer_, texture, nullptr, nullptr), 0);
    ASSERT_EQ(SDL_RenderFlush(renderer_), 0);
    EXPECT_EQ(second_, picture);
    EXPECT_EQ(first_[3 * kW], 0xFFFFFFFFu);
}

// The shown surface is pointed at whichever buffer is shown before it is copied to the window.
TEST_F(SoftwareCanvasTest, ABlitCopiesTheMemoryTheSurfacePointsAtNow) {
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(window, nullptr);
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    second_ = Pattern(kW, kH, 13);
    surface_->pixels = second_.data();
    ASSERT_EQ(SDL_BlitSurface(surface_, nullptr, window, nullptr), 0);
    std::vector<std::uint32_t> shown(kW * kH);
    for (int y = 0; y < kH; ++y) {
        std::memcpy(&shown[static_cast<std::size_t>(y) * kW],
                    static_cast<const Uint8*>(window->pixels) + y * window->pitch, kW * 4);
    }
    EXPECT_EQ(shown, second_);
    surface_->pixels = first_.data();
    SDL_FreeSurface(window);
}

}  // namespace
