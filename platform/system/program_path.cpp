// The program's own path and the working directory.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "platform/system/user_folder.h"

unsigned GetModuleFileNameA(void*, char* buffer, unsigned size) {
    if (buffer == nullptr || size == 0) return 0;
    char path[4096];
    ssize_t n = -1;
    if (!kit::UserFolder().empty()) {
        // Every relative path then resolves in the user's folder, never beside the installed program.
        n = std::snprintf(path, sizeof path, "%s/sorvik", kit::UserFolder().c_str());
        if (n >= static_cast<ssize_t>(sizeof path)) n = -1;
    } else {
        n = readlink("/proc/self/exe", path, sizeof path - 1);
    }
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    path[n] = '\0';
    // A path that does not fit is cut, and still ends with a NUL.
    unsigned copied = static_cast<unsigned>(n) < size ? static_cast<unsigned>(n) : size - 1;
    std::memcpy(buffer, path, copied);
    buffer[copied] = '\0';
    return copied;
}

int SetCurrentDirectoryA(const char* path) {
    if (path == nullptr) return 0;
    return chdir(path) == 0 ? 1 : 0;
}
