#include <gtest/gtest.h>

#include <utility>

#include "platform/input/keymap.h"
#include "platform/kit.h"

namespace {

// The codes are the keyboard's own scan codes: from Esc on they count up key by key along the
// rows of the main block, on through the left Alt, Space, Caps Lock and F1 to F10.
TEST(KeyMap, CodesCountAlongTheKeyboardRows) {
    const SDL_Scancode inOrder[] = {
        SDL_SCANCODE_ESCAPE,      SDL_SCANCODE_1,           SDL_SCANCODE_2,
        SDL_SCANCODE_3,           SDL_SCANCODE_4,           SDL_SCANCODE_5,
        SDL_SCANCODE_6,           SDL_SCANCODE_7,           SDL_SCANCODE_8,
        SDL_SCANCODE_9,           SDL_SCANCODE_0,           SDL_SCANCODE_MINUS,
        SDL_SCANCODE_EQUALS,      SDL_SCANCODE_BACKSPACE,   SDL_SCANCODE_TAB,
        SDL_SCANCODE_Q,           SDL_SCANCODE_W,           SDL_SCANCODE_E,
        SDL_SCANCODE_R,           SDL_SCANCODE_T,           SDL_SCANCODE_Y,
        SDL_SCANCODE_U,           SDL_SCANCODE_I,           SDL_SCANCODE_O,
        SDL_SCANCODE_P,           SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET,
        SDL_SCANCODE_RETURN,      SDL_SCANCODE_LCTRL,       SDL_SCANCODE_A,
        SDL_SCANCODE_S,           SDL_SCANCODE_D,           SDL_SCANCODE_F,
        SDL_SCANCODE_G,           SDL_SCANCODE_H,           SDL_SCANCODE_J,
        SDL_SCANCODE_K,           SDL_SCANCODE_L,           SDL_SCANCODE_SEMICOLON,
        SDL_SCANCODE_APOSTROPHE,  SDL_SCANCODE_GRAVE,       SDL_SCANCODE_LSHIFT,
        SDL_SCANCODE_BACKSLASH,   SDL_SCANCODE_Z,           SDL_SCANCODE_X,
        SDL_SCANCODE_C,           SDL_SCANCODE_V,           SDL_SCANCODE_B,
        SDL_SCANCODE_N,           SDL_SCANCODE_M,           SDL_SCANCODE_COMMA,
        SDL_SCANCODE_PERIOD,      SDL_SCANCODE_SLASH,       SDL_SCANCODE_RSHIFT,
        SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_LALT,        SDL_SCANCODE_SPACE,
        SDL_SCANCODE_CAPSLOCK,    SDL_SCANCODE_F1,          SDL_SCANCODE_F2,
        SDL_SCANCODE_F3,          SDL_SCANCODE_F4,          SDL_SCANCODE_F5,
        SDL_SCANCODE_F6,          SDL_SCANCODE_F7,          SDL_SCANCODE_F8,
        SDL_SCANCODE_F9,          SDL_SCANCODE_F10,
    };
    int expected = 0x01;
    for (SDL_Scancode sc : inOrder) {
        EXPECT_EQ(kit::KeyCodeOf(sc), expected) << SDL_GetScancodeName(sc);
        ++expected;
    }
    EXPECT_EQ(kit::KeyCodeOf(SDL_SCANCODE_F11), 0x57);  // added later, after the keypad
    EXPECT_EQ(kit::KeyCodeOf(SDL_SCANCODE_F12), 0x58);
}

// A key that came later as the twin of an older one has that key's code with 0x80 set: the
// arrows and the block above them share their codes with the keypad digits.
TEST(KeyMap, ExtendedKeysAreTheirTwinWithTheHighBit) {
    const std::pair<SDL_Scancode, SDL_Scancode> twins[] = {
        {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8},         {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2},
        {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4},       {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6},
        {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7},       {SDL_SCANCODE_END, SDL_SCANCODE_KP_1},
        {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9},     {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3},
        {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0},     {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD},
        {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_RETURN}, {SDL_SCANCODE_RCTRL, SDL_SCANCODE_LCTRL},
        {SDL_SCANCODE_RALT, SDL_SCANCODE_LALT},       {SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_SLASH},
    };
    for (const auto& [extended, twin] : twins) {
        EXPECT_NE(kit::KeyCodeOf(twin), 0) << SDL_GetScancodeName(twin);
        EXPECT_EQ(kit::KeyCodeOf(extended), kit::KeyCodeOf(twin) | 0x80) << SDL_GetScancodeName(extended);
    }
}

// Every code the program reads is one that some key gives.
TEST(KeyMap, EveryCodeTheProgramReadsCanBePressed) {
    bool given[256] = {};
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const int code = kit::KeyCodeOf(static_cast<SDL_Scancode>(sc));
        if (code > 0 && code < 256) given[code] = true;
    }
    for (int code :
         {key::Escape, key::Digit1, key::Digit0, key::R, key::Enter, key::LeftControl, key::LeftShift, key::Space,
          key::F1, key::F3, key::F5, key::F6, key::F7, key::F8, key::F12, key::Up, key::Left, key::Right, key::Down}) {
        EXPECT_TRUE(given[code]) << "code " << code;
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
