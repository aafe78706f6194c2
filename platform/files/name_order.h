// The order a folder search lists its entries in: "." and ".." first, then by name with letters
// compared upper-cased, as Windows lists them. Shared with the fake kit.
#pragma once

namespace kit {
bool ListsBefore(const char* a, const char* b);
}  // namespace kit
