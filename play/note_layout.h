// Where notes sit on the play field: the two halves, the note point, the row offsets of chain
// letters, and the measures that the halves show.
#pragma once

#include "pattern/chart.h"

constexpr int kNoHalf = -1;
constexpr int kUpperHalf = 0;
constexpr int kLowerHalf = 1;

// The measures on the upper and the lower half.
struct HalfMeasures {
    int upper;
    int lower;
};

// The note's kind character; '\0' for a kind that is not one character.
inline char KindOf(const Note& note) { return note.kind.size() == 1 ? note.kind[0] : '\0'; }

inline bool IsValidNoteIndex(int index) { return index >= 0 && index < kNoteCount; }

// "m leaves the remainder 1" with the remainder taking the sign of m.
inline bool IsOddMeasure(int m) { return m % 2 == 1; }

// The odd measure of m and m + 1 on the upper half, the even one on the lower half.
HalfMeasures ShownMeasures(int m);
// kUpperHalf when `measure` is the upper one (tested first), kLowerHalf, or kNoHalf.
int HalfOf(int measure, HalfMeasures shown);

// Canvas x of a note's left edge on a half: the measure's start plus 1440 / (n - 1) per step.
double NoteX(int half, int division, int position);
// Canvas y of the top of a row (1 to 4 inside the field) on a half.
double RowY(int half, int row);

// The rows a chain letter moves its note: a -3, b -2, c -1, z 0, d +1, e +2, f +3 (capitals
// alike); 0 for every other kind.
int RowOffset(char kind);
// The chain notes "a" to "f" and "z", and the chain ends "A" to "F" and "Z".
bool IsChainLetter(char kind);
bool IsChainEnd(char kind);
