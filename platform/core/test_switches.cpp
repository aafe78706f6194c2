/*
 * Reads the test switches from the environment once, on the first call, into a static that every
 * later call returns; atoi gives 0 for a value that is no number, which leaves that switch off.
 * ScriptedKeys likewise parses the key script once, into a map from keyboard read number to the
 * key codes held then, and fills each read's key array from it.
 */
#include "platform/core/test_switches.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace kit {

const TestSwitches& GetTestSwitches() {
    static const TestSwitches switches = [] {
        TestSwitches s;
        if (const char* v = std::getenv("SORVIK_FRAME_MS")) s.frameMs = std::atoi(v);
        if (const char* v = std::getenv("SORVIK_KEYS")) s.keysFile = v;
        if (const char* v = std::getenv("SORVIK_SAVE_FRAMES")) s.saveFramesDir = v;
        if (const char* v = std::getenv("SORVIK_MAX_FRAMES")) s.maxFrames = std::atoi(v);
        return s;
    }();
    return switches;
}

bool ScriptedKeys(int read, unsigned char keys[256]) {
    static const std::map<int, std::vector<int>> script = [] {
        std::map<int, std::vector<int>> m;
        const std::string& path = GetTestSwitches().keysFile;
        if (path.empty()) return m;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            int frame;
            // Lines that do not begin with a number are skipped.
            if (!(words >> frame)) continue;
            // Several lines for one frame add their codes together.
            auto& held = m[frame];
            std::string code;
            while (words >> code) held.push_back(static_cast<int>(std::strtol(code.c_str(), nullptr, 16)));
        }
        return m;
    }();
    if (GetTestSwitches().keysFile.empty()) return false;
    // Cleared on each read, so only the keys listed for this read count as held.
    for (int i = 0; i < 256; ++i) keys[i] = 0;
    auto it = script.find(read);
    if (it != script.end()) {
        for (int code : it->second) {
            // Codes outside 0..255, such as a word strtol cannot read beyond 0, are guarded here.
            if (code >= 0 && code < 256) keys[code] = 1;
        }
    }
    return true;
}

}  // namespace kit
