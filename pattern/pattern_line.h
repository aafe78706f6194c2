// The pattern file's line syntax: a marker byte, a key, ":" and a value up to ";". Shared by
// every reader of pattern files.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct PatternLine {
    std::string key;
    std::string value;
};

// Splits one non-empty line into its key and value; neither is trimmed.
PatternLine SplitPatternLine(std::string_view line);

// Opens `path`, hands every non-empty line's key and value to `onLine` in file order, and closes
// it. A file that cannot be opened reads as an empty file; false tells it apart.
bool ReadPatternLines(const std::string& path,
                      const std::function<void(const std::string& key, const std::string& value)>& onLine);

// The runtime's number readers, made safe: ReadNumber is atof, except that a result that is
// not finite ("inf", "nan", or beyond the range of a double) reads as 0; ReadInteger is atoi,
// except that a number beyond the range of an int stops at its bound.
double ReadNumber(const std::string& text);
int ReadInteger(const std::string& text);
