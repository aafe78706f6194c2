/*
 * Cuts decoded UTF-8 text into lines for a caller's fixed buffer, moving a byte position forward
 * through the text by one line, or one buffer-full, per call.
 */
#include "platform/text/text_lines.h"

#include <cstring>

#include "platform/text/utf8.h"

namespace kit {
namespace {

// A CR ends a line only when an LF follows it, so a lone CR, or a CR as the text's last byte, is
// copied as text.
bool AtLineEnd(std::string_view t, std::size_t i) {
    return t[i] == '\0' || t[i] == '\n' || (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n');
}

std::size_t LineEndLength(std::string_view t, std::size_t i) { return t[i] == '\r' ? 2 : 1; }

}  // namespace

int ReadLineFrom(std::string_view t, std::size_t* position, char* buffer, int size) {
    if (buffer == nullptr || size <= 0 || position == nullptr) return -1;
    const std::size_t limit = static_cast<std::size_t>(size - 1);
    std::size_t i = *position;
    std::size_t count = 0;
    while (i < t.size() && !AtLineEnd(t, i)) {
        std::size_t len = Utf8CharLength(static_cast<unsigned char>(t[i]));
        if (i + len > t.size()) len = t.size() - i;
        if (count + len > limit) break;  // never cut a character in two
        std::memcpy(buffer + count, t.data() + i, len);
        count += len;
        i += len;
    }
    // Only a stop at a line end is skipped over; a stop at the limit leaves the rest of the line
    // for the next call.
    if (i < t.size() && AtLineEnd(t, i)) i += LineEndLength(t, i);
    if (count == 0 && limit > 0 && i == *position && i < t.size()) {
        // A buffer too small for even one character: deliver single bytes rather than stall.
        buffer[count++] = t[i++];
    }
    buffer[count] = '\0';
    *position = i;
    return static_cast<int>(count);
}

}  // namespace kit
