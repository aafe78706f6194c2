#include "play/playback_reset.h"

#include <string>

#include "common/media.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "platform/kit.h"

namespace {

// Makes the folder that holds the program file the working directory.
void EnterProgramFolder() {
    unsigned length = GetModuleFileNameA(nullptr, programPath, sizeof programPath);
    programPath[sizeof programPath - 1] = '\0';
    std::string path = programPath;
    // A path that filled the buffer may have been cut, and a cut path names the wrong folder.
    if (length >= sizeof programPath - 1) {
        char full[4096] = {};
        GetModuleFileNameA(nullptr, full, sizeof full);
        full[sizeof full - 1] = '\0';
        path = full;
    }
    std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return;  // no folder in it: stay where we are
    std::string folder = slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
    SetCurrentDirectoryA(folder.c_str());
}

void ReloadHandclaps() {
    for (SoundHandle& voice : handclapSounds) {
        ReleaseHandle(voice, 0);
    }
    for (SoundHandle& voice : handclapSounds) {
        voice = LoadSoundFile(handclapSoundPath.c_str(), 3, -1);
    }
}

}  // namespace

void StopPlayback() {
    playing = 0;
    StopSoundPlayback(bgmSound);
    CancelPendingSoundStarts();
    bgmStarted = 0;
    if (chartInfo.bgaPresent) {
        movieStarted = 0;
        PauseImageMovie(movieImage.handle, 0);
    }
}

void ResetChartAndPlayback() {
    EnterProgramFolder();
    // Before the chart's defaults, which clear bgaPresent.
    if (playing != 0) StopPlayback();
    ResetChart();
    ReloadHandclaps();
}
