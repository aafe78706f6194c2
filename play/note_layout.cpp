/*
 * Maps measures to the two field halves and notes to canvas points. The upper half runs left to
 * right from x 252 and the lower half right to left from x 1581, each over 1440 units. Chain
 * letters are read as row offsets and chain ends.
 */
#include "play/note_layout.h"

HalfMeasures ShownMeasures(int m) { return IsOddMeasure(m) ? HalfMeasures{m, m + 1} : HalfMeasures{m + 1, m}; }

int HalfOf(int measure, HalfMeasures shown) {
    if (measure == shown.upper) return kUpperHalf;
    if (measure == shown.lower) return kLowerHalf;
    return kNoHalf;
}

// With division 5 the step is 360, so position 3 lies at 972 on the upper half and at 861 on the
// lower half.
double NoteX(int half, int division, int position) {
    const double step = 1440.0 / (division - 1);
    if (half == kLowerHalf) return 1581 - step * (position - 1);
    return 252 + step * (position - 1);
}

// Rows lie 108 apart: upper row 1 is at y 123 and lower row 2 at y 729.
double RowY(int half, int row) { return (half == kLowerHalf ? 621 : 123) + 108 * (row - 1); }

int RowOffset(char kind) {
    switch (kind) {
        case 'a':
        case 'A':
            return -3;
        case 'b':
        case 'B':
            return -2;
        case 'c':
        case 'C':
            return -1;
        case 'd':
        case 'D':
            return 1;
        case 'e':
        case 'E':
            return 2;
        case 'f':
        case 'F':
            return 3;
        default:
            return 0;
    }
}

bool IsChainLetter(char kind) {
    return (kind >= 'a' && kind <= 'f') || (kind >= 'A' && kind <= 'F') || kind == 'z' || kind == 'Z';
}

bool IsChainEnd(char kind) { return (kind >= 'A' && kind <= 'F') || kind == 'Z'; }
