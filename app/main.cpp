#include "app/frame_loop.h"
#include "app/program_state.h"
#include "platform/kit.h"

int main() {
    ResetProgramGlobals();
    // Before anything is read: installed, every relative path is the user's.
    if (EnterUserFolder() != 0) return -1;
    return WinMain(nullptr, nullptr, nullptr, 0);
}
