#include "platform/system/user_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/kit.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// The system side's state. Kept across a shut-down: the folders are entered before start-up,
// once, and every relative path of the process resolves against them.
struct SystemState {
    std::string sharedFolder;
    std::string userFolder;
};
SystemState folders;

constexpr const char* kName = "sorvik";
// Not the name of the installed folder: with the program installed in ~/.local, as
// `make install PREFIX=$HOME/.local` does, the two would otherwise be one folder, and an
// uninstall would take the user's edited files with it.
constexpr const char* kUserName = "orvanta-sorvik";

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Reason(int error) { return std::strerror(error); }

// Makes `path` and its missing parents, private to the user as the XDG rules ask.
bool MakeFolders(const std::string& path, std::string* reason) {
    std::string built;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        built = path.substr(0, end);
        start = end + 1;
        if (built.empty() || IsFolder(built)) continue;
        if (mkdir(built.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolder(built))) {
            *reason = built + ": " + Reason(errno);
            return false;
        }
    }
    return true;
}

// Puts the finished copy `temp` at `target` unless something is there by now.
void PlaceWithoutReplacing(const std::string& temp, const std::string& target) {
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without that rename: a hard link fails just the same on an existing name.
        if (link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST && access(target.c_str(), F_OK) != 0) {
            rename(temp.c_str(), target.c_str());
            return;
        }
    }
    unlink(temp.c_str());
}

bool CopyOne(const std::string& from, const std::string& to, std::string* reason) {
    const std::string folder = fs::path(to).parent_path().string();
    std::string temp = folder + "/." + fs::path(to).filename().string() + ".XXXXXX";
    int out = mkstemp(temp.data());
    if (out < 0) {
        *reason = to + ": " + Reason(errno);
        return false;
    }
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0;
    char buffer[65536];
    while (ok) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    const int error = errno;
    if (in >= 0) close(in);
    fchmod(out, 0644);
    if (close(out) != 0) ok = false;
    if (!ok) {
        unlink(temp.c_str());
        *reason = from + ": " + Reason(error);
        return false;
    }
    PlaceWithoutReplacing(temp, to);
    return true;
}

}  // namespace

FolderPlan PlanFolders(const std::string& programPath, const char* dataHome, const char* home) {
    FolderPlan plan;
    const std::size_t slash = programPath.find_last_of('/');
    if (slash == std::string::npos) return plan;
    const std::string binFolder = programPath.substr(0, slash);
    const std::string shared = binFolder + "/../share/" + kName;
    // The program's own pictures mark an installed copy; a build folder has none there.
    if (!IsFolder(shared + "/_graphic")) return plan;
    plan.installed = true;
    plan.sharedFolder = fs::path(shared).lexically_normal().string();
    if (dataHome != nullptr && dataHome[0] == '/') {
        plan.userFolder = std::string(dataHome) + "/" + kUserName;
    } else if (home != nullptr && home[0] == '/') {
        plan.userFolder = std::string(home) + "/.local/share/" + kUserName;
    }
    if (!plan.userFolder.empty()) plan.userFolder = fs::path(plan.userFolder).lexically_normal().string();
    if (plan.userFolder.size() > 1 && plan.userFolder.back() == '/') plan.userFolder.pop_back();
    return plan;
}

bool SeedMissingFiles(const std::string& from, const std::string& to, std::string* reason) {
    std::error_code ec;
    if (!IsFolder(from)) return true;  // nothing to seed from
    if (!MakeFolders(to, reason)) return false;
    bool ok = true;
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(from);
        const std::string target = to + "/" + relative.string();
        struct stat st;
        if (stat(it->path().c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (!MakeFolders(target, reason)) ok = false;
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        struct stat existing;
        if (lstat(target.c_str(), &existing) == 0) continue;  // the user's own, whatever it holds
        if (!CopyOne(it->path().string(), target, reason)) ok = false;
    }
    if (ec) {
        *reason = from + ": " + ec.message();
        return false;
    }
    return ok;
}

const std::string& SharedFolder() { return folders.sharedFolder; }
void SetSharedFolder(const std::string& folder) { folders.sharedFolder = folder; }
const std::string& UserFolder() { return folders.userFolder; }

}  // namespace kit

int EnterUserFolder() {
    char program[4096];
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0) return 0;
    program[n] = '\0';
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        if (user != nullptr) home = user->pw_dir;
    }
    const kit::FolderPlan plan = kit::PlanFolders(program, std::getenv("XDG_DATA_HOME"), home);
    if (!plan.installed) return 0;
    if (plan.userFolder.empty()) {
        kit::Log("No folder for your files: neither XDG_DATA_HOME nor HOME names one");
        return -1;
    }
    const bool first = !kit::IsFolder(plan.userFolder);
    std::string reason;
    if (!kit::MakeFolders(plan.userFolder, &reason)) {
        kit::Log("The folder for your files could not be made: %s", reason.c_str());
        return -1;
    }
    // Only files that are missing: an edited demo or skin stays as the user left it.
    for (const char* part : {"patterns", "userdata/noteskin"}) {
        if (!kit::SeedMissingFiles(plan.sharedFolder + "/" + part, plan.userFolder + "/" + part, &reason)) {
            kit::Log("The demo pattern and default skins could not all be copied: %s", reason.c_str());
        }
    }
    if (chdir(plan.userFolder.c_str()) != 0) {
        kit::Log("The folder for your files could not be entered: %s (%s)", plan.userFolder.c_str(),
                 std::strerror(errno));
        return -1;
    }
    kit::folders.userFolder = plan.userFolder;
    kit::SetSharedFolder(plan.sharedFolder);
    kit::Log(first ? "Made the folder for your settings, patterns, skins, screenshots and Log.txt: %s"
                   : "Your settings, patterns, skins, screenshots and Log.txt are in %s",
             plan.userFolder.c_str());
    return 0;
}
