// The kit's nearest-pixel stretch against SDL's own, pixel for pixel.
#include "platform/render/nearest_stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Sizes {
    const char* name;
    int fromW, fromH, toW, toH;
};

void PrintTo(const Sizes& s, std::ostream* os) { *os << s.name; }

class NearestStretch : public ::testing::TestWithParam<Sizes> {};

TEST_P(NearestStretch, GivesSdlsPixels) {
    const Sizes& s = GetParam();
    std::vector<std::uint32_t> from(static_cast<std::size_t>(s.fromW) * s.fromH);
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    std::vector<std::uint32_t> want(static_cast<std::size_t>(s.toW) * s.toH, 0);
    std::vector<std::uint32_t> got(want.size(), 1);
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(from.data(), s.fromW, s.fromH, 32, s.fromW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst =
        SDL_CreateRGBSurfaceWithFormatFrom(want.data(), s.toW, s.toH, 32, s.toW * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    ASSERT_EQ(SDL_SoftStretch(src, nullptr, dst, nullptr), 0) << SDL_GetError();
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);

    kit::StretchNearest(from.data(), s.fromW, s.fromW, s.fromH, got.data(), s.toW, s.toW, s.toH);
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "pixel " << i % s.toW << "," << i / s.toW;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NearestStretch,
                         ::testing::Values(Sizes{"MovieToFullHd", 640, 360, 1920, 1080},
                                           Sizes{"SmallMovieToFullHd", 64, 48, 1920, 1080},
                                           Sizes{"HdToFullHd", 1280, 720, 1920, 1080}, Sizes{"OddUp", 37, 23, 120, 90},
                                           Sizes{"Down", 100, 100, 33, 17}, Sizes{"ThinUp", 3, 2, 1000, 7},
                                           Sizes{"Same", 50, 40, 50, 40}, Sizes{"OnePixel", 1, 1, 9, 5},
                                           Sizes{"OddDown", 1919, 1081, 640, 359}),
                         [](const ::testing::TestParamInfo<Sizes>& info) { return std::string(info.param.name); });

}  // namespace
