// UTF-8 checks that need no library: the text reader and the fake kit share them.
#pragma once

#include <string>
#include <string_view>

namespace kit {

bool IsValidUtf8(std::string_view bytes);

// Appends `bytes` to `out` with every ill-formed sequence replaced by U+FFFD (one per maximal
// ill-formed part), so a cut lead byte can never take the bytes after it along.
void AppendValidUtf8(std::string& out, std::string_view bytes);

// Bytes of the character that starts with this byte in valid UTF-8.
std::size_t Utf8CharLength(unsigned char lead);

}  // namespace kit
