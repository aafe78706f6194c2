// A C file that closes itself when it goes out of scope.
#pragma once

#include <cstdio>
#include <memory>

namespace kit {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// The file opened for binary reading; empty (errno set) when it cannot be.
inline OpenFile OpenForReading(const char* path) { return OpenFile(std::fopen(path, "rb")); }

}  // namespace kit
