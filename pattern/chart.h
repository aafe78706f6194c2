// The chart model: the loaded pattern's header, note pool and tempo table, with the play state
// that a reset returns to its defaults.
#pragma once

#include <string>

#include "platform/kit.h"

struct PatternInfo {
    std::string title;
    std::string artist;
    std::string patternName;
    std::string genre;
    double measureScale = 0;
    int level = 0;
    int maxCombo = 0;
    int maxScore = 0;
    double bpm = 0;
    double offset = 0;
    unsigned char bgaPresent = 0;
    double bgaOffset = 0;
    std::string backgroundPath;
    std::string creator;
};

struct Note {
    int lane = 0;
    int measure = 0;
    std::string kind;  // one character; "-" marks a free slot
    int division = 0;
    int position = 0;
    int tick = 0;
    unsigned char reached = 0;
    unsigned char spanHandled = 0;
    unsigned char visible = 0;
    unsigned char paired = 0;
};

struct TempoChange {
    double bpm;  // exactly -1.0 marks a free record
    double measure;
    double fieldLength;
    double position;
    double timeMs;
    double scroll;
};

constexpr int kNoteCount = 2000;
constexpr int kTempoCount = 256;
constexpr double kFreeTempo = -1.0;

extern PatternInfo chartInfo;
extern Note notes[kNoteCount];
extern TempoChange tempoTable[kTempoCount];
extern double leadInSeconds;
extern char programPath[260];
extern int playing;
extern int bgmStartSample;
extern SoundHandle handclapSounds[4];
extern std::string handclapSoundPath;

// The model back to its defaults, with the running spans let go; the playback's part of a reset
// is ResetChartAndPlayback's.
void ResetChart();
// Index of the first free slot, or -1 when every slot is used.
int FindFreeNoteSlot();
int FindFreeTempoSlot();
// The same search started at `first`: equal to FindFreeNoteSlot when every slot before `first`
// is in use.
int FindFreeNoteSlotFrom(int first);

// True for a note slot whose kind is exactly `kind` (a one-character kind).
inline bool IsKind(const Note& note, char kind) { return note.kind.size() == 1 && note.kind[0] == kind; }
inline bool IsFreeNote(const Note& note) { return IsKind(note, '-'); }

// The measure scale as it is applied: one that is zero, negative or not finite would give no
// usable play position, and counts as 1.0.
double UsableMeasureScale(double measureScale);

// This file's globals to their process-start values.
void ResetChartGlobals();
