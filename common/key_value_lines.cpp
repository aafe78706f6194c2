/*
 * Reads the file a line at a time into a 256-byte buffer and passes each line holding "=" to the
 * callback, split at its first "="; the views point into that buffer.
 */
#include "common/key_value_lines.h"

void ReadKeyValueLines(FileHandle file,
                       const std::function<void(std::string_view key, std::string_view value)>& onLine) {
    char buffer[256];
    while (IsTextFileAtEnd(file) == 0) {
        // A read that stores nothing leaves an empty line, which is then skipped.
        buffer[0] = '\0';
        ReadTextLine(buffer, sizeof buffer, file);
        buffer[sizeof buffer - 1] = '\0';
        const std::string_view line(buffer);
        const std::size_t equals = line.find('=');
        if (line.empty() || equals == std::string_view::npos) continue;
        onLine(line.substr(0, equals), line.substr(equals + 1));
    }
}
