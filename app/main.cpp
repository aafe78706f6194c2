#include "app/program_state.h"
#include "app/startup.h"

int main() {
    ResetProgramGlobals();
    return WinMain(nullptr, nullptr, nullptr, 0);
}
