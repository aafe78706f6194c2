// Turns a text file's bytes into UTF-8: encoding from the byte-order mark, or guessed.
#pragma once

#include <string>

namespace kit {

// The encoding name for iconv ("UTF-8", "UTF-16LE", "UTF-16BE", "CP932", ...) and how many
// bytes of mark to skip.
struct TextEncoding {
    std::string name;
    std::size_t markLength = 0;
};

TextEncoding DetectEncoding(const std::string& bytes);

// The text in UTF-8; bytes that cannot be converted become '?'.
std::string DecodeToUtf8(const std::string& bytes);

bool IsValidUtf8(const std::string& bytes);

}  // namespace kit
