// Settings-style text files: lines of a key, "=" and a value, read through the kit's text reader.
#pragma once

#include <functional>
#include <string_view>

#include "platform/kit.h"

// Hands every line of an open file that holds an "=" to `onLine`, split at the first "=".
// Empty lines and lines without "=" are skipped; nothing is trimmed.
void ReadKeyValueLines(FileHandle file,
                       const std::function<void(std::string_view key, std::string_view value)>& onLine);
