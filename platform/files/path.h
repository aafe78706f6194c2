// Paths from Windows-made files on Linux: a backslash is a folder separator, and a path that
// does not exist as written is looked up part by part without regard to letter case. A name
// that exists as written is taken as it is, so a folder called "a\b" stays one folder.
#pragma once

#include <string>

namespace kit {
// The path to open: the path as written when it exists (or cannot be matched), else the
// existing path whose parts match it case-insensitively. A relative path found nowhere in the
// working directory is looked up the same way among the program's own installed files.
std::string ResolvePath(const std::string& path);

// The same, in the working directory only: where a file is written, never the installed files.
std::string ResolvePathForWriting(const std::string& path);
}  // namespace kit
