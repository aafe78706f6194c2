// Unicode's simple upper-case mapping of one UTF-16 code unit (surrogates map to themselves).
#pragma once

namespace kit {
char16_t SimpleUpperCase(char16_t unit);
}  // namespace kit
