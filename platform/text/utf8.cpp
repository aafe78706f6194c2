#include "platform/text/utf8.h"

namespace kit {
namespace {

// Length of the well-formed sequence at `i`, or 0; `*taken` is how many bytes it spans or,
// when ill-formed, how many belong to the ill-formed part (at least 1).
std::size_t SequenceAt(std::string_view s, std::size_t i, std::size_t* taken) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    *taken = 1;
    if (c < 0x80) return 1;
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
        return 0;
    }
    std::size_t k = 1;
    for (; k < length && i + k < s.size(); ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if (cc < low || cc > high) break;
        low = 0x80;
        high = 0xBF;
    }
    *taken = k;
    return k == length ? length : 0;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t taken;
        if (SequenceAt(bytes, i, &taken) == 0) return false;
        i += taken;
    }
    return true;
}

void AppendValidUtf8(std::string& out, std::string_view bytes) {
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t taken;
        if (SequenceAt(bytes, i, &taken) != 0) {
            i += taken;
            continue;
        }
        out.append(bytes.data() + runStart, i - runStart);
        out += "\xEF\xBF\xBD";
        i += taken;
        runStart = i;
    }
    out.append(bytes.data() + runStart, bytes.size() - runStart);
}

std::size_t Utf8CharLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace kit
