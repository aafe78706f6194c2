// Switches that let a test drive the real program frame by frame, read from the environment:
//   SORVIK_FRAME_MS=n      the clock advances n ms per presented frame instead of running freely
//   SORVIK_KEYS=file       lines "frame code code ..." (hex key codes held in that keyboard read)
//   SORVIK_SAVE_FRAMES=dir every presented frame is saved as dir/frame_NNNNN.bmp
//   SORVIK_MAX_FRAMES=n    the window counts as closed after n message pumps
#pragma once

#include <string>

namespace kit {

struct TestSwitches {
    int frameMs = 0;
    std::string keysFile;
    std::string saveFramesDir;
    int maxFrames = 0;
};

const TestSwitches& GetTestSwitches();

// Keys the script holds in keyboard read number `read` (counted from 0); false when no script.
bool ScriptedKeys(int read, unsigned char keys[256]);

}  // namespace kit
