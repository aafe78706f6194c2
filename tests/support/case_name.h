// Names for the cases of parameterised suites that have no name field: short, the same in every
// build, and made only of what a test name may hold.
#pragma once

#include <string>
#include <string_view>

namespace case_name {

// "C<index>_" and the letters and digits of `text`, each other run of bytes as one '_', cut
// to a readable length. The index keeps two cases with alike texts apart.
inline std::string Indexed(std::size_t index, std::string_view text) {
    std::string name = "C" + std::to_string(index) + "_";
    bool gap = false;
    for (char c : text) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word && gap && name.back() != '_') name += '_';
        if (word) name += c;
        gap = !word;
        if (name.size() >= 28) break;
    }
    return name;
}

// A signed number as a name part: "12", "Minus3".
inline std::string Number(long long value) {
    return value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value);
}

}  // namespace case_name
