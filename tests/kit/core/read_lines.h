// Every line an open text file delivers, for the text reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"

// Reads with a buffer of `size` bytes until the end, then closes the file.
inline std::vector<std::string> ReadLinesAndClose(FileHandle f, int size = 256) {
    std::vector<std::string> lines;
    std::vector<char> buffer(size);
    while (IsTextFileAtEnd(f) == 0) {
        int n = ReadTextLine(buffer.data(), size, f);
        EXPECT_EQ(n, static_cast<int>(std::string(buffer.data()).size()));
        lines.emplace_back(buffer.data());
        if (lines.size() > 1000000) break;  // a reader that never ends
    }
    CloseTextFile(f);
    return lines;
}
