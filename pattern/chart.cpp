#include "pattern/chart.h"

#include <cmath>
#include <cstring>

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

void ResetChart() {
    leadInSeconds = 3.0;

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
