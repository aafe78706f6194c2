/*
 * Turns the values of a pattern file's note and tempo lines into records of the shared note pool
 * and tempo table. NoteLinePlaceOf checks a note line and reads its measure and lane. AddNoteLine
 * then writes one note for each character that is neither "0" nor "-", placed on a grid of 1440
 * ticks per measure. AddTempoLine fills the first free tempo record, and SetStartTempo always
 * writes record 0.
 */
#include "pattern/chart_lines.h"

#include "pattern/chart.h"
#include "pattern/pattern_line.h"

namespace {

constexpr int kTicksPerMeasure = 1440;

// Byte offsets within a note line's value.
constexpr std::size_t kLaneByte = 4;
constexpr std::size_t kSequenceStart = 6;

}  // namespace

void AddNoteLine(const std::string& value) {
    int searchFrom = 0;
    AddNoteLine(value, searchFrom);
}

bool NoteLinePlaceOf(const std::string& value, int& measure, int& lane) {
    if (value.size() <= kSequenceStart + 1) return false;  // one character would divide by zero
    measure = ReadInteger(value.substr(0, 3));
    char laneByte = value[kLaneByte];
    lane = laneByte >= '0' && laneByte <= '9' ? laneByte - '0' : 0;
    return lane >= 1 && lane <= 4;
}

void AddNoteLine(const std::string& value, int& searchFrom) {
    int measure = 0;
    int lane = 0;
    if (!NoteLinePlaceOf(value, measure, lane)) return;

    // The division is the sequence's character count. For "003:2:1000" (10 bytes) the division is
    // 4 and the step is 1440 / 3 = 480, so its "1" at k = 1 lands on tick 0 + 1440 * 2 = 2880. The
    // step is integer division, so a division of 8 gives steps of 205.
    int division = static_cast<int>(value.size() - kSequenceStart);
    int step = kTicksPerMeasure / (division - 1);
    for (int k = 1; k <= division; ++k) {
        char c = value[kSequenceStart + k - 1];
        if (c == '0' || c == '-') continue;
        int slot = FindFreeNoteSlotFrom(searchFrom);
        if (slot < 0) {
            searchFrom = kNoteCount;
            return;  // the pool is full: the rest of the file's notes are dropped
        }
        searchFrom = slot + 1;
        Note& note = notes[slot];
        note.lane = lane;
        note.measure = measure;
        note.kind.assign(1, c);
        note.division = division;
        note.position = k;
        note.tick = step * (k - 1) + kTicksPerMeasure * (measure - 1);
    }
}

void AddTempoLine(const std::string& value) {
    constexpr auto npos = std::string::npos;
    const long length = static_cast<long>(value.size());

    // The first ":" is searched for from byte 1, so a ":" at byte 0 does not end the measure text.
    // Tracing "2:120:0010": c1 = 1 and c2 = 5, and the "1" at byte 8 gives position 3 and field
    // length 5, one more than the field's four characters.
    std::size_t c1 = value.find(':', 1);
    double measure = ReadNumber(value.substr(0, c1));

    std::size_t c2 = c1 == npos ? value.find(':') : value.find(':', c1 + 1);
    std::size_t bpmStart = c1 == npos ? 0 : c1 + 1;
    std::size_t bpmEnd = c2 == npos ? value.size() : c2;
    double bpm = bpmEnd > bpmStart ? ReadNumber(value.substr(bpmStart, bpmEnd - bpmStart)) : 0.0;

    // Without a second ":" the search for the "1" runs from the value's start, c2 counting as -1.
    long fieldBefore = c2 == npos ? -1 : static_cast<long>(c2);
    std::size_t one = value.find('1', static_cast<std::size_t>(fieldBefore + 1));

    int slot = FindFreeTempoSlot();
    if (slot < 0) return;
    TempoChange& change = tempoTable[slot];
    change.measure = measure;
    change.bpm = bpm;
    if (one != npos) {
        change.position = static_cast<double>(static_cast<long>(one) - fieldBefore);
        change.fieldLength = static_cast<double>(length - fieldBefore);
    }
}

void SetStartTempo(double bpm) {
    chartInfo.bpm = bpm;
    TempoChange& first = tempoTable[0];
    // Measure 1, field length 2 and position 1 give the tempo map a beat of 0, which is the
    // chart's start.
    first.bpm = bpm;
    first.measure = 1.0;
    first.fieldLength = 2.0;
    first.position = 1.0;
}
