/*
 * Lets only one process per window class and user run: an exclusive flock on a per-user lock file,
 * whose descriptor stays open in the core state until ReleaseInstanceLock closes it and so drops
 * the lock.
 */
#include "platform/core/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/core/core_state.h"
#include "platform/core/kit_state.h"

namespace kit {
namespace {
std::string LockPath(const std::string& className) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string base = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
    std::string safe;
    // Any other character becomes '_', so "My Game!" gives "My_Game_" in the file name.
    for (unsigned char c : className) safe += (std::isalnum(c) || c == '-' || c == '_') ? char(c) : '_';
    return base + "/" + safe + "-" + std::to_string(getuid()) + ".lock";
}
}  // namespace

bool AcquireInstanceLock(const std::string& className) {
    int& lockFd = GetCoreState().instanceLockFd;
    // Already held by this process: repeated calls succeed without reopening.
    if (lockFd >= 0) return true;
    std::string path = LockPath(className);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Without a lock file we cannot tell; starting beats refusing to start.
        Log("Instance lock %s could not be opened; not checking for a second instance", path.c_str());
        return true;
    }
    // LOCK_NB fails at once instead of waiting for the other instance to end.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        Log("Another instance of %s is running", className.c_str());
        return false;
    }
    lockFd = fd;
    return true;
}

void ReleaseInstanceLock() {
    int& lockFd = GetCoreState().instanceLockFd;
    if (lockFd >= 0) close(lockFd);
    lockFd = -1;
}

}  // namespace kit
