// The kit's blended rows against SDL's own software blits between ARGB8888 surfaces: every
// pixel, alpha included, must be what SDL writes.
#include "platform/render/pixel_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::uint32_t>;

// Blits `src` onto `dst` as `width` x `height` surfaces, an alphaMod of 255 being none.
void SdlBlend(Row& src, Row& dst, int width, int height, std::uint8_t alphaMod) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(src.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* d =
        SDL_CreateRGBSurfaceWithFormatFrom(dst.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND), 0);
    ASSERT_EQ(SDL_SetSurfaceAlphaMod(s, alphaMod), 0);
    EXPECT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
}

void KitBlend(const std::uint32_t* src, std::uint32_t* dst, std::size_t count, std::uint8_t alphaMod) {
    if (alphaMod == 255) {
        kit::BlendPerPixelAlphaRow(src, dst, count);
    } else {
        kit::BlendModulatedAlphaRow(src, dst, count, alphaMod);
    }
}

std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// The first pixel where `got` differs from SDL's `want`, or an empty string.
std::string FirstDifference(const Row& src, const Row& under, const Row& want, const Row& got) {
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i] != got[i]) {
            return "pixel " + std::to_string(i) + ": " + Hex(src[i]) + " over " + Hex(under[i]) + " gives " +
                   Hex(got[i]) + ", SDL " + Hex(want[i]);
        }
    }
    return "";
}

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// Per source alpha, every pair of source and destination red, with the destination's alpha
// running through every value alongside the source's red and the other channels at random.
void ExpectAllAlphasMatchSdl(std::uint8_t alphaMod) {
    Row src(65536);
    Row under(65536);
    std::uint32_t seed = 7;
    for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t i = 0; i < 65536; ++i) {
            std::uint32_t red = i >> 8;
            std::uint32_t underRed = i & 0xFF;
            src[i] = (a << 24) | (red << 16) | (Next(seed) >> 16);
            under[i] = (red << 24) | (underRed << 16) | (Next(seed) >> 16);
        }
        Row want = under;
        SdlBlend(src, want, 256, 256, alphaMod);
        // Whole, in fours and in threes: the widest vector loop, the narrower one and the
        // plain one each blend every pixel once.
        for (std::size_t piece : {src.size(), std::size_t{4}, std::size_t{3}}) {
            Row got = under;
            for (std::size_t at = 0; at < got.size(); at += piece) {
                KitBlend(src.data() + at, got.data() + at, std::min(piece, got.size() - at), alphaMod);
            }
            ASSERT_EQ(FirstDifference(src, under, want, got), "") << "source alpha " << a << ", rows of " << piece;
        }
    }
}

TEST(PixelBlend, PerPixelAlphaMatchesSdlForEveryAlphaAndChannel) { ExpectAllAlphasMatchSdl(255); }

class ModulatedBlend : public ::testing::TestWithParam<int> {};

TEST_P(ModulatedBlend, MatchesSdlForEveryAlphaAndChannel) {
    ExpectAllAlphasMatchSdl(static_cast<std::uint8_t>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(AlphaMods, ModulatedBlend, ::testing::Values(0, 1, 2, 64, 127, 128, 200, 254, 255),
                         [](const auto& info) { return "Mod" + std::to_string(info.param); });

// Short rows from any start: the tails of the vector loops, and nothing written past the end.
// Alphas of 0 and 255 come in runs and mixed with the rest, as the per-pixel blend treats
// them apart.
class BlendTails : public ::testing::TestWithParam<int> {};

TEST_P(BlendTails, EveryCountAndStartMatchesSdlAndStaysInTheRow) {
    const std::uint8_t alphaMod = static_cast<std::uint8_t>(GetParam());
    constexpr std::size_t kGuard = 16;
    constexpr std::uint32_t kGuardValue = 0x5A5A5A5Au;
    std::uint32_t seed = 99;
    for (std::size_t count = 0; count <= 33; ++count) {
        for (std::size_t srcStart = 0; srcStart < 8; ++srcStart) {
            for (std::size_t dstStart = 0; dstStart < 8; dstStart += 3) {
                Row src(srcStart + count);
                Row under(count);
                std::uint32_t run = Next(seed) >> 30;
                for (std::size_t i = 0; i < count; ++i) {
                    if ((Next(seed) >> 28) == 0) run = Next(seed) >> 30;
                    std::uint32_t a = run == 0 ? 0 : run == 1 ? 255 : Next(seed) >> 24;
                    src[srcStart + i] = (a << 24) | (Next(seed) >> 8);
                    under[i] = Next(seed);
                }
                Row want = under;
                Row tail(src.begin() + static_cast<std::ptrdiff_t>(srcStart), src.end());
                if (count > 0) SdlBlend(tail, want, static_cast<int>(count), 1, alphaMod);

                Row buffer(dstStart + count + kGuard, kGuardValue);
                std::copy(under.begin(), under.end(), buffer.begin() + static_cast<std::ptrdiff_t>(dstStart));
                KitBlend(src.data() + srcStart, buffer.data() + dstStart, count, alphaMod);
                Row got(buffer.begin() + static_cast<std::ptrdiff_t>(dstStart),
                        buffer.begin() + static_cast<std::ptrdiff_t>(dstStart + count));
                SCOPED_TRACE("count " + std::to_string(count) + ", source from " + std::to_string(srcStart) +
                             ", destination from " + std::to_string(dstStart));
                ASSERT_EQ(FirstDifference(tail, under, want, got), "");
                for (std::size_t i = 0; i < buffer.size(); ++i) {
                    if (i < dstStart || i >= dstStart + count) {
                        ASSERT_EQ(buffer[i], kGuardValue) << "at " << i;
                    }
                }
            }
        }
    }
}

// Rows whose alpha changes from pixel to pixel, so the lanes of one vector step blend with
// different alphas: over the rows every lane position meets every alpha, and some rows hold
// runs of 0 and 255 between the others.
class MixedAlphaRows : public ::testing::TestWithParam<int> {};

TEST_P(MixedAlphaRows, MatchSdlAtEveryWidth) {
    const std::uint8_t alphaMod = static_cast<std::uint8_t>(GetParam());
    constexpr int kRows = 256;
    std::uint32_t seed = 31;
    for (int width : {1920, 67, 16, 9}) {
        Row src(static_cast<std::size_t>(width) * kRows);
        Row under(src.size());
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t a = static_cast<std::uint32_t>(x * 97 + y) & 0xFFu;
                if (y % 4 == 3) {
                    const int run = (x / 5) % 3;
                    a = run == 0 ? 0 : run == 1 ? 255 : a;
                }
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                src[i] = (a << 24) | (Next(seed) >> 8);
                under[i] = Next(seed);
            }
        }
        Row want = under;
        SdlBlend(src, want, width, kRows, alphaMod);
        Row got = under;
        for (int y = 0; y < kRows; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width;
            KitBlend(src.data() + at, got.data() + at, static_cast<std::size_t>(width), alphaMod);
        }
        ASSERT_EQ(FirstDifference(src, under, want, got), "") << "rows of " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(AlphaMods, MixedAlphaRows, ::testing::Values(255, 0, 1, 128, 254),
                         [](const auto& info) { return "Mod" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(AlphaMods, BlendTails, ::testing::Values(255, 0, 100),
                         [](const auto& info) { return "Mod" + std::to_string(info.param); });

}  // namespace
