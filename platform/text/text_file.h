// The text reader's inner entry points, for tests and fuzzing from memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/kit.h"

namespace kit {

// Larger than any real pattern, settings or skin file: a pattern is at most 999 measures of a
// few lanes of 255-byte lines, about 2 MiB; settings and skins are a few hundred bytes.
constexpr std::size_t kTextFileLimit = 8u << 20;

// A handle for text given as the file's bytes, read as OpenTextFile reads a file.
FileHandle OpenTextBuffer(std::string_view bytes);

}  // namespace kit
