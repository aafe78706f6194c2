// Walking UTF-8 text character by character.
#pragma once

#include <cstdint>

namespace kit {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character at `p` (not at the terminating NUL); moves `p` past it. A byte that starts
// no valid sequence is one replacement character.
inline char32_t NextCharacter(const char*& p) {
    auto b = [&](int i) { return static_cast<unsigned char>(p[i]); };
    unsigned char c = b(0);
    if (c < 0x80) {
        ++p;
        return c;
    }
    int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || c > 0xF4) {
        ++p;
        return kReplacementCharacter;
    }
    char32_t value = c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) {
            ++p;
            return kReplacementCharacter;
        }
        value = (value << 6) | (b(i) & 0x3F);
    }
    static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++p;
        return kReplacementCharacter;
    }
    p += length;
    return value;
}

}  // namespace kit
