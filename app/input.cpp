#include "app/input.h"

#include <cstring>

#include "app/app_state.h"
#include "platform/kit.h"

char keyState[256];

// The screens' key commands arrive with their screens; the snapshot and the return codes are here.
int HandleInput() {
    ReadKeyboardState(keyState);
    if (screenMode == Quit) return -1;
    return 0;
}

void ResetInputGlobals() { std::memset(keyState, 0, sizeof keyState); }
