// How decoded text is cut into lines: the text reader and the fake kit share these rules.
#pragma once

#include <cstddef>
#include <string_view>

namespace kit {

// Copies the line at `*position` of `text` (UTF-8) into `buffer`: at most size-1 bytes and a NUL,
// never half a character. CR LF, a lone LF and NUL end a line and are not stored; a lone CR is
// kept. A longer line stops at the limit and its rest comes as the next line. Moves `*position`
// past what was delivered and returns the byte count, or -1 for no buffer.
int ReadLineFrom(std::string_view text, std::size_t* position, char* buffer, int size);

}  // namespace kit
