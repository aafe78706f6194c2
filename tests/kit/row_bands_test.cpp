// Rows handed out in bands, over threads for big areas: each row exactly once, every call, and
// a frame blended in bands is the frame SDL blends.
#include "platform/render/row_bands.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/pixel_blend.h"

namespace {

struct Area {
    int rows;
    std::size_t width;
};

void PrintTo(const Area& a, std::ostream* os) { *os << a.rows << " rows of " << a.width; }

class RowBands : public ::testing::TestWithParam<Area> {};

TEST_P(RowBands, VisitEveryRowOnceOnEachCall) {
    const Area area = GetParam();
    for (int call = 0; call < 20; ++call) {
        std::vector<std::atomic<int>> visits(static_cast<std::size_t>(area.rows) + 1);
        std::atomic<int> outside{0};
        kit::ForRowBands(area.rows, area.width, [&](int first, int end) {
            if (first < 0 || end > area.rows || first >= end) {
                ++outside;
                return;
            }
            for (int row = first; row < end; ++row) ++visits[static_cast<std::size_t>(row)];
        });
        ASSERT_EQ(outside.load(), 0) << "call " << call;
        for (int row = 0; row < area.rows; ++row) {
            ASSERT_EQ(visits[static_cast<std::size_t>(row)].load(), 1) << "row " << row << ", call " << call;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, RowBands,
                         ::testing::Values(Area{0, 1920}, Area{1, 1920}, Area{1, 1 << 20}, Area{2, 1 << 20},
                                           Area{3, 1 << 20}, Area{5, 1 << 17}, Area{7, 1920}, Area{1080, 1920},
                                           Area{1081, 1920}, Area{4096, 64}, Area{600, 0}),
                         [](const auto& info) {
                             return "Rows" + std::to_string(info.param.rows) + "Width" +
                                    std::to_string(info.param.width);
                         });

// An area blended row by row in bands, over threads when it is big, with alphas that change
// along each row and between rows, against SDL's blit of the whole area.
struct BlendArea {
    int width;
    int height;
    int alphaMod;
};

void PrintTo(const BlendArea& a, std::ostream* os) { *os << a.width << "x" << a.height << " mod " << a.alphaMod; }

class BandedBlend : public ::testing::TestWithParam<BlendArea> {};

TEST_P(BandedBlend, GivesSdlsFrame) {
    const BlendArea area = GetParam();
    const std::size_t count = static_cast<std::size_t>(area.width) * area.height;
    std::vector<std::uint32_t> src(count);
    std::vector<std::uint32_t> under(count);
    std::uint32_t seed = 17;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t a = static_cast<std::uint32_t>(i * 101 + i / static_cast<std::size_t>(area.width)) & 0xFFu;
        src[i] = (a << 24) | (next() >> 8);
        under[i] = next();
    }

    std::vector<std::uint32_t> want = under;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), area.width, area.height, 32, area.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(want.data(), area.width, area.height, 32, area.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(d, nullptr);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(s, static_cast<Uint8>(area.alphaMod));
    ASSERT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);

    std::vector<std::uint32_t> got = under;
    kit::ForRowBands(area.height, static_cast<std::size_t>(area.width), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * area.width;
            if (area.alphaMod == 255) {
                kit::BlendPerPixelAlphaRow(src.data() + at, got.data() + at, static_cast<std::size_t>(area.width));
            } else {
                kit::BlendModulatedAlphaRow(src.data() + at, got.data() + at, static_cast<std::size_t>(area.width),
                                            static_cast<std::uint8_t>(area.alphaMod));
            }
        }
    });
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(got[i], want[i]) << "pixel " << i % area.width << "," << i / area.width;
    }
}

// A full frame and a tall narrow one are split over threads; the small one runs on the caller.
INSTANTIATE_TEST_SUITE_P(Areas, BandedBlend,
                         ::testing::Values(BlendArea{1920, 1080, 255}, BlendArea{1920, 1080, 128},
                                           BlendArea{333, 1001, 77}, BlendArea{64, 48, 200}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "Mod" +
                                    std::to_string(info.param.alphaMod);
                         });

}  // namespace
