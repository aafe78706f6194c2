// Where the program keeps what it reads and writes. Run from its build folder, the program's
// folder holds everything, as a portable copy. Installed (the program in <prefix>/bin, its own
// files in <prefix>/share/sorvik), the user's settings, patterns, skins, screenshots and log
// live in a folder of the user's own, following the XDG Base Directory rules, and the prefix is
// only read.
#pragma once

#include <string>

namespace kit {

struct FolderPlan {
    bool installed = false;
    std::string sharedFolder;  // <prefix>/share/sorvik: the program's own files, read only
    std::string userFolder;    // $XDG_DATA_HOME/orvanta-sorvik, else $HOME/.local/share/orvanta-sorvik
};

// The plan for a program file at `programPath`. `dataHome` and `home` are the values of
// XDG_DATA_HOME and HOME (null when unset); a relative XDG_DATA_HOME is ignored, as the rules say.
FolderPlan PlanFolders(const std::string& programPath, const char* dataHome, const char* home);

// Copies every file below `from` that has no namesake below `to`, making folders as needed.
// A file that exists is never replaced, and a copy cut short leaves no file behind. False,
// with the reason, when a folder or file could not be made.
bool SeedMissingFiles(const std::string& from, const std::string& to, std::string* reason);

// The folder whose files stand in for relative paths missing from the working directory;
// empty when there is none (run from the build folder).
const std::string& SharedFolder();
void SetSharedFolder(const std::string& folder);

// The folder that holds the user's files while installed; empty otherwise.
const std::string& UserFolder();

}  // namespace kit
