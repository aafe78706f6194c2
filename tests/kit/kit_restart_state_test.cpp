// What the kit's drawing keeps goes with a shut-down: a kit started again draws as a new one.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/canvas.h"
#include "platform/render/direct_blit.h"
#include "tests/kit/draw_headless.h"

namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 32;

using KitRestart = HeadlessKit;

// The test switches a run left off are on again, and the counts start over.
TEST_F(KitRestart, TheDirectDrawSwitchesAndCountsStartOver) {
    StartKit(kWidth, kHeight);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(kit::FillUnblended(SDL_Rect{0, 0, 4, 4}, 0xFF00FF00u));
    const long before = kit::DirectBlitsDone();
    kit::SetDirectBlits(false);
    ShutdownPlatform();
    StartKit(kWidth, kHeight);
    ASSERT_TRUE(kit::HasCanvas());
    EXPECT_LT(kit::DirectBlitsDone(), before);
    EXPECT_TRUE(kit::FillUnblended(SDL_Rect{0, 0, 4, 4}, 0xFF00FF00u)) << "direct draws are on again";
}

}  // namespace
