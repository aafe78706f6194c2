// Turns a text file's bytes into UTF-8: encoding from the byte-order mark, or decided from the bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace kit {

// The encoding name for iconv ("UTF-8", "UTF-16LE", "UTF-16BE", "CP932", ...) and how many
// bytes of mark to skip.
struct TextEncoding {
    std::string name;
    std::size_t markLength = 0;
};

// A mark decides; else the plausible one of the readings the bytes convert to whole (UTF-8, CP932,
// Windows-1252), UTF-8 first, then CP932; what none of them reads goes to uchardet.
TextEncoding DetectEncoding(std::string_view bytes);

// The text in UTF-8; what cannot be converted becomes U+FFFD.
std::string DecodeToUtf8(std::string_view bytes);

}  // namespace kit
