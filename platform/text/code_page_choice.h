// Tells Western-European text from Japanese when its bytes convert fully both as CP932 and as
// Windows-1252: an accented letter followed by a letter is also a valid CP932 pair, an upper-case
// one a half-width katakana, so conversion alone cannot decide.
#pragma once

#include <string_view>

namespace kit {

// How implausible each reading is: every character that seldom occurs where it stands costs.
int Cp932Oddness(std::string_view bytes);
int Windows1252Oddness(std::string_view bytes);
// For valid UTF-8 whose two-byte characters are also pairs of half-width katakana.
int Utf8Oddness(std::string_view bytes);

// True when the Windows-1252 reading is the plausible one; ties keep CP932, the code page of most
// unmarked patterns.
bool ReadsAsWindows1252(std::string_view bytes);

}  // namespace kit
