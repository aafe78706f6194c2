#include "pattern/chart.h"

#include <cmath>
#include <cstring>

#include "common/media.h"
#include "common/play_records.h"

PatternInfo chartInfo;
Note notes[kNoteCount];
TempoChange tempoTable[kTempoCount];
double leadInSeconds;
char programPath[260];
int playing;
int bgmStartSample;
SoundHandle handclapSounds[4];
std::string handclapSoundPath;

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

}  // namespace

void ResetChart() {
    leadInSeconds = 3.0;
    EnterProgramFolder();

    // Before the defaults, which clear bgaPresent.
    if (playing != 0) StopPlayback();
    // Running holds, drags and flashes point into the chart being replaced.
    DeactivateAllSpans();

    chartInfo.title.clear();
    chartInfo.artist.clear();
    chartInfo.patternName.clear();
    chartInfo.measureScale = 1.0;
    chartInfo.level = 1;
    chartInfo.maxCombo = 1;
    chartInfo.maxScore = 1;
    chartInfo.bpm = 120.0;
    chartInfo.offset = 0.0;
    chartInfo.genre.clear();
    chartInfo.bgaPresent = 0;
    chartInfo.bgaOffset = 0.0;
    chartInfo.creator = "Unknown";

    bgmStartSample = 0;

    // Only the sentinel and visibility: the play flags are cleared where a playback starts.
    for (Note& note : notes) {
        note.kind = "-";
        note.visible = 1;
    }
    // A tempo line without a position field keeps these as they are: as after start-up, so that
    // a file times the same whatever was loaded before it.
    for (TempoChange& change : tempoTable) {
        change.bpm = kFreeTempo;
        change.fieldLength = 0;
        change.position = 0;
    }

    for (SoundHandle& voice : handclapSounds) {
        ReleaseHandle(voice, 0);
    }
    for (SoundHandle& voice : handclapSounds) {
        voice = LoadSoundFile(handclapSoundPath.c_str(), 3, -1);
    }
}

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

int FindFreeNoteSlot() { return FindFreeNoteSlotFrom(0); }

int FindFreeNoteSlotFrom(int first) {
    for (int i = first < 0 ? 0 : first; i < kNoteCount; ++i) {
        if (IsFreeNote(notes[i])) return i;
    }
    return -1;
}

int FindFreeTempoSlot() {
    for (int i = 0; i < kTempoCount; ++i) {
        if (tempoTable[i].bpm == kFreeTempo) return i;
    }
    return -1;
}

double UsableMeasureScale(double measureScale) {
    return std::isfinite(measureScale) && measureScale > 0 ? measureScale : 1.0;
}

void ResetChartGlobals() {
    chartInfo = PatternInfo{};
    for (Note& note : notes) note = Note{};
    std::memset(tempoTable, 0, sizeof tempoTable);
    leadInSeconds = 0;
    std::memset(programPath, 0, sizeof programPath);
    playing = 0;
    bgmStartSample = 0;
    for (SoundHandle& voice : handclapSounds) voice = 0;
    handclapSoundPath = "./resource/sound/handclap.wav";
}
