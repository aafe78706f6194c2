#include "platform/files/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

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

}  // namespace

std::string ResolvePath(const std::string& written) {
    std::string path = written;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (path.empty() || Exists(path)) return path;

    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);

    std::string resolved;
    bool absolute = path[0] == '/';
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p.empty()) {
            if (i == 0 && absolute) resolved = "/";
            continue;
        }
        std::string candidate = resolved.empty() ? p : (resolved.back() == '/' ? resolved + p : resolved + "/" + p);
        if (p == "." || p == ".." || Exists(candidate)) {
            resolved = candidate;
            continue;
        }
        std::string match = FindCaseless(resolved, p);
        if (match.empty()) return path;  // nothing matches: let the open fail on the path as written
        resolved = resolved.empty() ? match : (resolved.back() == '/' ? resolved + match : resolved + "/" + match);
    }
    return resolved;
}

}  // namespace kit
