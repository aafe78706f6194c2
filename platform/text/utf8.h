// The one UTF-8 decoder, needing no library: the text reader, the fonts and the fake kit share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// What starts at one place of UTF-8 text: a character, or an ill-formed part.
struct Utf8Character {
    char32_t value = kReplacementCharacter;  // the replacement character when ill-formed
    std::size_t length = 1;                  // bytes it spans; an ill-formed part is the longest
                                             // start of a sequence there (at least 1 byte)
    bool wellFormed = false;
};

Utf8Character Utf8CharacterAt(std::string_view text, std::size_t i);

// The character at `p` (not at the terminating NUL); moves `p` past it. Each byte that starts
// no character reads as one replacement character.
char32_t NextCharacter(const char*& p);

bool IsValidUtf8(std::string_view bytes);

// Appends `bytes` to `out` with every ill-formed sequence replaced by U+FFFD (one per maximal
// ill-formed part), so a cut lead byte can never take the bytes after it along.
void AppendValidUtf8(std::string& out, std::string_view bytes);

// Bytes of the character that starts with this byte in valid UTF-8.
std::size_t Utf8CharLength(unsigned char lead);

}  // namespace kit
