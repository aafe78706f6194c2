// The order a folder search lists its entries in, as Windows lists them: "." and ".." first, then
// the names as UTF-16 code units, each upper-cased by Unicode's simple mapping, compared as
// unsigned 16-bit numbers. Shared with the fake kit.
#pragma once

namespace kit {
bool ListsBefore(const char* a, const char* b);
}  // namespace kit
