#include "platform/files/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

#include "platform/system/user_folder.h"

namespace kit {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring case; empty when there is none.
std::string FindCaseless(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::vector<std::string> Split(const std::string& path, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = path.find(separator, start);
        parts.push_back(path.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Adds `name` to `*resolved`: as written when it exists there, else the entry equal to it
// without regard to case. False when there is neither.
bool Step(std::string* resolved, const std::string& name) {
    const std::string candidate = Join(*resolved, name);
    if (name == "." || name == ".." || Exists(candidate)) {
        *resolved = candidate;
        return true;
    }
    const std::string match = FindCaseless(*resolved, name);
    if (match.empty()) return false;
    *resolved = Join(*resolved, match);
    return true;
}

// The existing path that matches `written`; empty when there is none.
std::string ResolveHere(const std::string& written) {
    std::string resolved = written[0] == '/' || written[0] == '\\' ? "/" : "";
    for (const std::string& part : Split(written, '/')) {
        if (part.empty() || Step(&resolved, part)) continue;
        // Not a name in this folder: its backslashes separate folders.
        for (const std::string& piece : Split(part, '\\')) {
            if (!piece.empty() && !Step(&resolved, piece)) return {};
        }
    }
    return resolved;
}

std::string WithSlashes(const std::string& written) {
    std::string path = written;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

}  // namespace

std::string ResolvePathForWriting(const std::string& written) {
    if (written.empty() || Exists(written)) return written;
    const std::string here = ResolveHere(written);
    return here.empty() ? WithSlashes(written) : here;
}

std::string ResolvePath(const std::string& written) {
    if (written.empty() || Exists(written)) return written;
    const std::string fallback = WithSlashes(written);
    const std::string here = ResolveHere(written);
    if (!here.empty()) return here;
    // Installed, the program's own files are not in the user's folder but in the prefix.
    const std::string& shared = SharedFolder();
    if (shared.empty() || fallback[0] == '/') return fallback;
    const std::string there = ResolveHere(shared + "/" + written);
    return there.empty() ? fallback : there;  // let the open fail
}

}  // namespace kit
