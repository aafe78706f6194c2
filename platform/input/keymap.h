// SDL scancodes to the key codes the program reads (the DirectInput numbering).
#pragma once

#include <SDL.h>

namespace kit {
// 0 for a key without a code.
int KeyCodeOf(SDL_Scancode scancode);
}  // namespace kit
