#include "platform/files/name_order.h"

#include <cstring>

namespace kit {
namespace {

int DotRank(const char* name) {
    if (std::strcmp(name, ".") == 0) return 0;
    if (std::strcmp(name, "..") == 0) return 1;
    return 2;
}

unsigned char Upper(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

}  // namespace

bool ListsBefore(const char* a, const char* b) {
    const int ra = DotRank(a);
    const int rb = DotRank(b);
    if (ra != rb) return ra < rb;
    for (std::size_t i = 0;; ++i) {
        const unsigned char ca = Upper(a[i]);
        const unsigned char cb = Upper(b[i]);
        if (ca != cb) return ca < cb;
        if (ca == '\0') break;
    }
    // Names that differ only in case (possible on Linux) keep a fixed order.
    return std::strcmp(a, b) < 0;
}

}  // namespace kit
