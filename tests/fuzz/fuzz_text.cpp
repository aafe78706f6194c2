// The kit's text reader through its public calls: open, read every line (into buffers of a few
// sizes), end test, close.
#include <cstdint>
#include <vector>

#include "platform/kit.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "input.txt");
    FileHandle file = OpenTextFile(path.c_str(), 0);
    if (file == 0) return 0;
    const int sizes[] = {1, 2, 7, 256, 4096};
    std::vector<char> buffer(4096);
    for (int line = 0; line < 100000 && !IsTextFileAtEnd(file); ++line) {
        const int room = sizes[(size + line) % 5];
        if (ReadTextLine(buffer.data(), room, file) < 0) break;
    }
    CloseTextFile(file);
    return 0;
}
