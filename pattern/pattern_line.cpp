#include "pattern/pattern_line.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/kit.h"

PatternLine SplitPatternLine(std::string_view line) {
    constexpr auto npos = std::string_view::npos;
    std::size_t colon = line.find(':');
    std::size_t semicolon = line.find(';');
    std::string_view rest = line.size() > 1 ? line.substr(1) : std::string_view{};

    PatternLine out;
    if (colon == npos || colon == 0) {
        out.key = rest;
    } else {
        out.key = line.substr(1, colon - 1);
    }
    if (colon == npos) {
        // No ":": the whole line, marker included, up to the first ";".
        out.value = line.substr(0, semicolon);
    } else if (semicolon != npos && semicolon > colon) {
        out.value = line.substr(colon + 1, semicolon - colon - 1);
    } else {
        // A ";" before the ":" belongs to the key and does not end the value.
        out.value = line.substr(colon + 1);
    }
    return out;
}

bool ReadPatternLines(const std::string& path,
                      const std::function<void(const std::string& key, const std::string& value)>& onLine) {
    FileHandle file = OpenTextFile(path.c_str(), 0);
    // A file that cannot be opened reads as empty; the caller may still want to know.
    const bool opened = file != 0 && file != -1;
    char buffer[256];
    while (IsTextFileAtEnd(file) == 0) {
        buffer[0] = '\0';
        ReadTextLine(buffer, sizeof buffer, file);
        buffer[sizeof buffer - 1] = '\0';
        std::string_view line(buffer);
        if (line.empty()) continue;
        PatternLine split = SplitPatternLine(line);
        onLine(split.key, split.value);
    }
    CloseTextFile(file);
    return opened;
}

double ReadNumber(const std::string& text) {
    double number = std::atof(text.c_str());
    return std::isfinite(number) ? number : 0.0;
}

int ReadInteger(const std::string& text) {
    long number = std::strtol(text.c_str(), nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}
