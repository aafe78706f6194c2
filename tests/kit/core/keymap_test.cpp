#include <gtest/gtest.h>

#include "platform/input/keymap.h"
#include "platform/kit.h"

namespace {

struct KeyCase {
    SDL_Scancode scancode;
    int code;
};

TEST(KeyMap, EveryKeyTheProgramReadsHasItsCode) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_ESCAPE, key::Escape}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
        {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
        {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, key::Digit0},
        {SDL_SCANCODE_R, key::R}, {SDL_SCANCODE_RETURN, key::Enter}, {SDL_SCANCODE_LCTRL, key::LeftControl},
        {SDL_SCANCODE_LSHIFT, key::LeftShift}, {SDL_SCANCODE_SPACE, key::Space}, {SDL_SCANCODE_F1, key::F1},
        {SDL_SCANCODE_F3, key::F3}, {SDL_SCANCODE_F5, key::F5}, {SDL_SCANCODE_F6, key::F6},
        {SDL_SCANCODE_F7, key::F7}, {SDL_SCANCODE_F8, key::F8}, {SDL_SCANCODE_F12, key::F12},
        {SDL_SCANCODE_UP, key::Up}, {SDL_SCANCODE_LEFT, key::Left}, {SDL_SCANCODE_RIGHT, key::Right},
        {SDL_SCANCODE_DOWN, key::Down},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(kit::KeyCodeOf(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(KeyMap, RightModifiersAndKeypadAreOtherKeys) {
    // Only the left Ctrl and Shift, the main Enter and the arrow keys count: their twins differ.
    EXPECT_EQ(kit::KeyCodeOf(SDL_SCANCODE_RCTRL), 0x9D);
    EXPECT_EQ(kit::KeyCodeOf(SDL_SCANCODE_RSHIFT), 0x36);
    EXPECT_EQ(kit::KeyCodeOf(SDL_SCANCODE_KP_ENTER), 0x9C);
    EXPECT_EQ(kit::KeyCodeOf(SDL_SCANCODE_KP_8), 0x48);
    EXPECT_EQ(kit::KeyCodeOf(SDL_SCANCODE_KP_1), 0x4F);
}

TEST(KeyMap, NoTwoKeysShareACode) {
    int owner[256] = {};
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        int code = kit::KeyCodeOf(static_cast<SDL_Scancode>(sc));
        ASSERT_GE(code, 0);
        ASSERT_LT(code, 256);
        if (code == 0) continue;
        EXPECT_EQ(owner[code], 0) << "code " << code << " twice";
        owner[code] = sc;
    }
}

}  // namespace
