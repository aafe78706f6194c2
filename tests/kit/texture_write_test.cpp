// A texture changed through the kit's one path draws its new pixels afterwards, though the kit
// keeps what it drew from it: the opening layers laid down again, and the quads' samples.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/direct_blit.h"
#include "platform/render/geometry_blend.h"
#include "platform/render/texture_write.h"
#include "tests/kit/draw_headless.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::uint32_t kOld = 0xFF204060u;
constexpr std::uint32_t kNew = 0xFFA0C0E0u;

enum class Change { Update, WriteLock, DestroyAndRemake };
enum class Cache { KeptLayers, QuadSamples };

class TextureWriteTest : public HeadlessKit, public ::testing::WithParamInterface<std::tuple<Change, Cache>> {
protected:
    void TearDown() override {
        kit::DestroyTexture(texture_);
        HeadlessKit::TearDown();
    }

    SDL_Texture* Make(int w, int h) {
        return SDL_CreateTexture(kit::GetVideo().renderer, SDL_PIXELFORMAT_ARGB8888, kit::PictureTextureAccess(), w, h);
    }

    // The picture over the whole target, then a small fill: two opening layers, kept once
    // drawn twice alike.
    void DrawLayers() {
        SDL_Rect whole{0, 0, kWidth, kHeight};
        ASSERT_TRUE(kit::BlitUnscaled(texture_, whole, whole, false, 255));
        ASSERT_TRUE(kit::FillUnblended(SDL_Rect{0, 0, 4, 4}, 0xFFFF0000u));
        kit::FlushDirectDraws();
    }

    // A quad of four triangles round its centre, the way the kit draws turned pictures.
    void DrawQuad() {
        auto vertex = [](float x, float y, float u, float v) {
            return SDL_Vertex{{x, y}, SDL_Color{255, 255, 255, 255}, {u, v}};
        };
        const SDL_Vertex corners[5] = {
            vertex(10, 8, 0, 0), vertex(50, 12, 1, 0),          vertex(46, 40, 1, 1),
            vertex(8, 36, 0, 1), vertex(28.5f, 24, 0.5f, 0.5f),
        };
        const int triangles[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
        ASSERT_TRUE(kit::BlendGeometryInSoftware(texture_, corners, 5, triangles, 12, 255));
    }

    void Draw(Cache cache) {
        if (cache == Cache::KeptLayers) {
            DrawLayers();
        } else {
            DrawQuad();
        }
    }

    SDL_Texture* texture_ = nullptr;
};

TEST_P(TextureWriteTest, TheNewPixelsAreDrawn) {
    const auto& [change, cache] = GetParam();
    StartKit(kWidth, kHeight);
    ASSERT_TRUE(kit::HasCanvas()) << "the caches are the software renderer's";
    // Textures made and gone before, as in a program that has run a while: the allocator then
    // hands a new texture the memory of the last one gone, which the destroy case needs.
    for (int i = 0; i < 8; ++i) kit::DestroyTexture(Make(kWidth, kHeight));
    texture_ = Make(kWidth, kHeight);
    ASSERT_NE(texture_, nullptr);
    std::vector<std::uint32_t> old(static_cast<std::size_t>(kWidth) * kHeight, kOld);
    std::vector<std::uint32_t> fresh(old.size(), kNew);
    ASSERT_EQ(kit::UpdateTexturePixels(texture_, nullptr, old.data(), kWidth * 4), 0);

    const long reused = kit::ReusedLayers();
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
        Draw(cache);
    }
    ASSERT_EQ(Pixel(28, 24), kOld);
    if (cache == Cache::KeptLayers) {
        ASSERT_GT(kit::ReusedLayers(), reused) << "the layers must be kept to test them";
    }

    switch (change) {
        case Change::Update:
            ASSERT_EQ(kit::UpdateTexturePixels(texture_, nullptr, fresh.data(), kWidth * 4), 0);
            break;
        case Change::WriteLock: {
            kit::TextureWriteLock lock(texture_, nullptr);
            ASSERT_NE(lock.Pixels(), nullptr);
            for (int y = 0; y < kHeight; ++y) {
                std::fill_n(lock.Pixels() + static_cast<std::ptrdiff_t>(y) * (lock.Pitch() / 4), kWidth, kNew);
            }
            break;
        }
        case Change::DestroyAndRemake: {
            const void* oldMemory = nullptr;
            {
                kit::TextureReadLock lock(texture_, nullptr);
                oldMemory = lock.Pixels();
            }
            SDL_Texture* oldTexture = texture_;
            kit::DestroyTexture(texture_);
            // New textures are made until one takes the dead one's place and memory, as the
            // allocator mostly does at once; the others are kept until then, so that each try
            // gets other memory.
            std::vector<SDL_Texture*> others;
            texture_ = nullptr;
            for (int tries = 0; tries < 64 && texture_ == nullptr; ++tries) {
                SDL_Texture* made = Make(kWidth, kHeight);
                ASSERT_NE(made, nullptr);
                kit::TextureReadLock lock(made, nullptr);
                if (made == oldTexture && lock.Pixels() == oldMemory) {
                    texture_ = made;
                } else {
                    others.push_back(made);
                }
            }
            for (SDL_Texture* t : others) kit::DestroyTexture(t);
            if (texture_ == nullptr) {
                GTEST_SKIP() << "the allocator never gave a new texture the dead one's memory";
            }
            // Filled as new, so that only the destroy's notice can keep the caches right.
            ASSERT_EQ(kit::FillNewTexture(texture_, nullptr, fresh.data(), kWidth * 4), 0);
            break;
        }
    }
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    Draw(cache);
    EXPECT_EQ(Pixel(28, 24), kNew);
}

std::string Name(const ::testing::TestParamInfo<std::tuple<Change, Cache>>& info) {
    const char* change[] = {"Update", "WriteLock", "DestroyAndRemake"};
    const char* cache[] = {"KeptLayers", "QuadSamples"};
    return std::string(change[static_cast<int>(std::get<0>(info.param))]) +
           cache[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Paths, TextureWriteTest,
                         ::testing::Combine(::testing::Values(Change::Update, Change::WriteLock,
                                                              Change::DestroyAndRemake),
                                            ::testing::Values(Cache::KeptLayers, Cache::QuadSamples)),
                         Name);

// A read lock changes nothing: what the kit keeps stays kept.
using TextureReadTest = HeadlessKit;

TEST_F(TextureReadTest, KeepsTheKeptLayers) {
    StartKit(kWidth, kHeight);
    ASSERT_TRUE(kit::HasCanvas());
    SDL_Texture* texture = SDL_CreateTexture(kit::GetVideo().renderer, SDL_PIXELFORMAT_ARGB8888,
                                             kit::PictureTextureAccess(), kWidth, kHeight);
    ASSERT_NE(texture, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, kOld);
    ASSERT_EQ(kit::UpdateTexturePixels(texture, nullptr, pixels.data(), kWidth * 4), 0);
    SDL_Rect whole{0, 0, kWidth, kHeight};
    auto frame = [&] {
        ASSERT_TRUE(kit::BlitUnscaled(texture, whole, whole, false, 255));
        ASSERT_TRUE(kit::FillUnblended(SDL_Rect{0, 0, 4, 4}, 0xFFFF0000u));
        kit::FlushDirectDraws();
    };
    frame();
    frame();
    {
        kit::TextureReadLock lock(texture, nullptr);
        ASSERT_NE(lock.Pixels(), nullptr);
        EXPECT_EQ(lock.Pixels()[0], kOld);
    }
    const long reused = kit::ReusedLayers();
    frame();
    EXPECT_GT(kit::ReusedLayers(), reused);
    kit::DestroyTexture(texture);
}

}  // namespace
