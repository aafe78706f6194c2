#include "app/frame_loop.h"
#include "app/program_state.h"

int main() {
    ResetProgramGlobals();
    return WinMain(nullptr, nullptr, nullptr, 0);
}
