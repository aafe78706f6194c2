/*
 * Decodes UTF-8 one position at a time in Utf8CharacterAt, and the other routines build on it:
 * validating, replacing ill-formed parts and stepping through NUL-terminated strings.
 */
#include "platform/text/utf8.h"

#include <cstring>

namespace kit {

Utf8Character Utf8CharacterAt(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return {c, 1, true};
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // overlong
        if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;   // overlong
        if (c == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return {};
    }
    // The lead's payload bits: for 0xE3, length 3 masks with 0x0F and leaves 3.
    char32_t value = c & (0x7F >> length);
    std::size_t k = 1;
    for (; k < length && i + k < s.size(); ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if (cc < low || cc > high) break;
        value = (value << 6) | (cc & 0x3F);
        // Only the second byte has a narrowed range; each later byte may be any continuation byte.
        low = 0x80;
        high = 0xBF;
    }
    // k counts the lead and the continuation bytes that fit, so E3 81 41 yields one replacement
    // spanning two bytes and leaves 41 to be read next.
    if (k < length) return {kReplacementCharacter, k, false};
    return {value, length, true};
}

char32_t NextCharacter(const char*& p) {
    // strnlen stops the view at the terminating NUL, so a cut sequence is never read past it.
    const Utf8Character c = Utf8CharacterAt(std::string_view(p, strnlen(p, 4)), 0);
    p += c.wellFormed ? c.length : 1;
    return c.value;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Character c = Utf8CharacterAt(bytes, i);
        if (!c.wellFormed) return false;
        i += c.length;
    }
    return true;
}

void AppendValidUtf8(std::string& out, std::string_view bytes) {
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Utf8Character c = Utf8CharacterAt(bytes, i);
        i += c.length;
        if (c.wellFormed) continue;
        // Flushes the well-formed run before this part, then one replacement for the part.
        out.append(bytes.data() + runStart, i - c.length - runStart);
        out += "\xEF\xBF\xBD";
        runStart = i;
    }
    out.append(bytes.data() + runStart, bytes.size() - runStart);
}

// Reads only the lead's high bits and checks no byte after it; continuation bytes and leads from
// 0xF8 up count 1.
std::size_t Utf8CharLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace kit
