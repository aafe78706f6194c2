// Directory search by wildcard over opendir/readdir, entries in name order.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/subsystems.h"
#include "platform/files/name_order.h"
#include "platform/files/path.h"
#include "platform/kit.h"

namespace {

struct Search {
    std::vector<FindData> entries;
    std::size_t next = 0;
};

// The file side's state: the searches open. They may be made before start-up.
struct FilesState {
    std::map<std::intptr_t, Search> searches;
    std::intptr_t nextSearch = 1;  // kept by a shut-down: a handle from before never reads a later search
};

FilesState& Files() {
    static FilesState state;
    return state;
}

std::map<std::intptr_t, Search>& Searches() { return Files().searches; }

unsigned AttributesOf(const std::string& path, FindData& data) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0) return FileAttribArchive;
    struct stat target = link;
    bool isLink = S_ISLNK(link.st_mode);
    if (isLink && stat(path.c_str(), &target) != 0) target = link;
    data.timeAccess = target.st_atime;
    data.timeWrite = target.st_mtime;
    data.timeCreate = target.st_ctime;
    data.size = static_cast<std::uint32_t>(target.st_size);
    if (S_ISDIR(target.st_mode)) {
        // A link to a folder is marked as such so that recursive searches never follow it.
        return isLink ? (FileAttribDirectory | FileAttribReparsePoint) : FileAttribDirectory;
    }
    unsigned attrib = FileAttribArchive;
    if (access(path.c_str(), W_OK) != 0) attrib |= FileAttribReadOnly;
    return attrib;
}

void Fill(FindData* out, const FindData& entry) { std::memcpy(out, &entry, sizeof entry); }

}  // namespace

namespace kit {
void ResetFilesState() { Searches().clear(); }
}  // namespace kit

std::intptr_t _findfirst(const char* pattern, FindData* data) {
    if (pattern == nullptr || data == nullptr) return -1;
    const std::string full = pattern;
    // Windows' path limit: a longer pattern is refused, which also bounds recursive searches.
    if (full.size() >= 260) return -1;
    // The wildcard is what follows the last separator; the folder before it is looked up as a
    // path, so a folder whose name holds a backslash is still found.
    const std::string::size_type slash = full.find_last_of("/\\");
    std::string dir = ".";
    std::string wildcard = full;
    if (slash != std::string::npos) {
        dir = slash == 0 ? "/" : kit::ResolvePath(full.substr(0, slash));
        wildcard = full.substr(slash + 1);
    }

    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return -1;
    Search search;
    while (dirent* e = readdir(d)) {
        if (fnmatch(wildcard.c_str(), e->d_name, FNM_CASEFOLD | FNM_NOESCAPE) != 0) continue;
        if (std::strlen(e->d_name) >= sizeof(FindData::name)) continue;
        FindData entry{};
        std::strcpy(entry.name, e->d_name);
        entry.attrib = AttributesOf(dir + "/" + e->d_name, entry);
        search.entries.push_back(entry);
    }
    closedir(d);
    if (search.entries.empty()) return -1;
    std::sort(search.entries.begin(), search.entries.end(),
              [](const FindData& a, const FindData& b) { return kit::ListsBefore(a.name, b.name); });
    Fill(data, search.entries[0]);
    search.next = 1;
    std::intptr_t handle = Files().nextSearch++;
    Searches()[handle] = std::move(search);
    return handle;
}

int _findnext(std::intptr_t handle, FindData* data) {
    auto it = Searches().find(handle);
    if (it == Searches().end() || data == nullptr) return -1;
    Search& s = it->second;
    if (s.next >= s.entries.size()) return -1;
    Fill(data, s.entries[s.next++]);
    return 0;
}

int _findclose(std::intptr_t handle) { return Searches().erase(handle) > 0 ? 0 : -1; }
