// The text reader's inner entry points, for tests and fuzzing from memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/kit.h"

namespace kit {

// Four times the largest real file: a pattern holds at most 999 measures of 4 lanes of lines read
// 255 bytes at a time, about 1 MiB, under 2 MiB with its tempo lines; settings and skins are a
// few hundred bytes.
constexpr std::size_t kTextFileLimit = 8u << 20;

// A handle for text given as the file's bytes, read as OpenTextFile reads a file.
FileHandle OpenTextBuffer(std::string_view bytes);

}  // namespace kit
