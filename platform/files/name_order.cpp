#include "platform/files/name_order.h"

#include <cstring>
#include <string_view>

#include "platform/files/upper_table.h"
#include "platform/text/utf8.h"

namespace kit {
namespace {

int DotRank(const char* name) {
    if (std::strcmp(name, ".") == 0) return 0;
    if (std::strcmp(name, "..") == 0) return 1;
    return 2;
}

// Walks a UTF-8 name one UTF-16 code unit at a time; a character outside the BMP gives its two
// surrogates, a byte that starts no character reads as U+FFFD.
class Utf16Units {
public:
    explicit Utf16Units(const char* name) : text_(name) {}

    // The next unit, or 0 at the end.
    char16_t Next() {
        if (pendingLow_ != 0) {
            const char16_t low = pendingLow_;
            pendingLow_ = 0;
            return low;
        }
        if (at_ >= text_.size()) return 0;
        const Utf8Character c = Utf8CharacterAt(text_, at_);
        at_ += c.length;
        if (c.value < 0x10000) return static_cast<char16_t>(c.value);
        const char32_t v = c.value - 0x10000;
        pendingLow_ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        return static_cast<char16_t>(0xD800 + (v >> 10));
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    char16_t pendingLow_ = 0;
};

}  // namespace

bool ListsBefore(const char* a, const char* b) {
    const int ra = DotRank(a);
    const int rb = DotRank(b);
    if (ra != rb) return ra < rb;
    Utf16Units ua(a);
    Utf16Units ub(b);
    for (;;) {
        const char16_t ca = SimpleUpperCase(ua.Next());
        const char16_t cb = SimpleUpperCase(ub.Next());
        if (ca != cb) return ca < cb;
        if (ca == 0) break;
    }
    // Names equal once upper-cased (possible on Linux) keep a fixed order.
    return std::strcmp(a, b) < 0;
}

}  // namespace kit
