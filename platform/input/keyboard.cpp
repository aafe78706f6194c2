/*
 * Fills the program's 256-byte key array. A key script that supplies this read wins; otherwise
 * SDL's keyboard state is mapped through KeyCodeOf.
 */
#include <SDL.h>

#include <cstring>

#include "platform/core/kit_state.h"
#include "platform/core/test_switches.h"
#include "platform/input/keymap.h"
#include "platform/kit.h"

int ReadKeyboardState(char* keys) {
    if (keys == nullptr) return -1;
    kit::WaitWhileInactive();
    // Kept across a shut-down: a key script counts the reads of the whole process.
    static int reads = 0;
    unsigned char scripted[256];
    if (kit::ScriptedKeys(reads++, scripted)) {
        std::memcpy(keys, scripted, 256);
        return 0;
    }
    // Cleared first, so keys without a code, and every key while the kit is down, read as
    // released.
    std::memset(keys, 0, 256);
    if (!kit::IsUp()) return -1;
    SDL_PumpEvents();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int sc = 0; sc < count; ++sc) {
        if (!state[sc]) continue;
        int code = kit::KeyCodeOf(static_cast<SDL_Scancode>(sc));
        if (code > 0 && code < 256) keys[code] = 1;
    }
    return 0;
}
