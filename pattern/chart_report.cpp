/*
 * Builds, and writes to the log, one line for each thing a freshly read note pool holds but cannot
 * play as written. ChartFaultLines pairs the pool with PairSpans, the pairing the totals also use,
 * and emits its lines in a fixed order. First comes one line per repeated note line. Then, note by
 * note, come unpaired or backward spans and ends that no start takes. Last comes one line per
 * measure and lane for characters of no known kind. The helpers in the unnamed namespace only
 * format parts of a line.
 */
#include "pattern/chart_report.h"

#include <cstdio>
#include <map>

#include "pattern/chart.h"
#include "pattern/span_pairs.h"
#include "platform/kit.h"

namespace {

char KindOf(const Note& note) { return note.kind.size() == 1 ? note.kind[0] : '\0'; }

// Known kinds are the single kinds, the span starts and the four span ends "3", "x", "s" and "g".
// A kind that is not exactly one character reads as '\0' and is unknown.
bool IsKnownKind(char kind) {
    return IsSingleKind(kind) || IsSpanStartKind(kind) ||
           (kind != '\0' && std::string("3xsg").find(kind) != std::string::npos);
}

const char* KindName(char kind) {
    switch (kind) {
        case '2':
            return "hold start";
        case 'X':
            return "hold resume";
        case '3':
            return "hold end";
        case 'x':
            return "hold break";
        case 'R':
            return "long repeat start";
        case 'S':
            return "long repeat resume";
        case 's':
            return "long repeat break";
        case '6':
            return "repeat end";
        case 'G':
            return "drag start";
        case 'g':
            return "drag end";
        default:
            return "note";
    }
}

const char* MissingEnd(char kind) {
    switch (kind) {
        case '2':
        case 'X':
            return "no hold end \"3\" or hold break \"x\" after it";
        case 'R':
        case 'S':
            return "no long repeat break \"s\" or repeat end \"6\" after it";
        default:
            return "no drag end \"g\" in its measure at or after it";
    }
}

std::string Where(const std::string& path, const Note& note) {
    char text[96];
    std::snprintf(text, sizeof text, ": measure %03d, lane %d, ", note.measure, note.lane);
    return path + text;
}

std::string Character(const Note& note) {
    char text[64];
    std::snprintf(text, sizeof text, "%s \"%s\" at character %d", KindName(KindOf(note)), note.kind.c_str(),
                  note.position);
    return text;
}

// A byte that is no note kind, written so that the log line stays one readable line.
std::string Shown(const std::string& kind) {
    std::string text;
    for (unsigned char c : kind) {
        // A control byte becomes "\x" followed by two upper-case hex digits, so the log line never
        // breaks; every other byte is kept as it is.
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

}  // namespace

std::vector<std::string> ChartFaultLines(const std::string& path, const std::vector<NoteLinePlace>& repeatedLines) {
    // The pairs live in static storage that every call shares. PairSpans rewrites all three arrays
    // each time, so nothing carries over from an earlier call.
    static SpanPairs pairs;
    PairSpans(pairs);
    std::vector<std::string> lines;
    for (const NoteLinePlace& place : repeatedLines) {
        char text[128];
        std::snprintf(text, sizeof text,
                      ": measure %03d, lane %d, another note line for this lane and measure (both play)", place.first,
                      place.second);
        lines.push_back(path + text);
    }

    std::map<std::pair<int, int>, std::string> unknown;  // characters of no kind, by measure and lane
    // Only the used front of the pool is checked, because the scan stops at the first free slot.
    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) {
        const Note& note = notes[i];
        const char kind = KindOf(note);
        if (!IsKnownKind(kind)) {
            unknown[{note.measure, note.lane}] += Shown(note.kind);
            continue;
        }
        if (IsSpanStartKind(kind)) {
            const int e = pairs.end[i];
            if (e < 0) {
                lines.push_back(Where(path, note) + Character(note) + " has " + MissingEnd(kind) +
                                "; it counts nothing");
            } else if (EndsBeforeStart(note, notes[e])) {
                const Note& end = notes[e];
                char text[96];
                std::snprintf(text, sizeof text, " ends at %s \"%s\" of measure %03d, lane %d, which comes before it",
                              KindName(KindOf(end)), end.kind.c_str(), end.measure, end.lane);
                lines.push_back(Where(path, note) + Character(note) + text + "; the span ends where it starts");
            }
        }
        // Only these four end kinds are checked. A repeat end "6" is also a single kind that
        // counts on its own, so it is not reported when no start takes it.
        if ((kind == '3' || kind == 'x' || kind == 's' || kind == 'g') && pairs.firstStart[i] < 0) {
            lines.push_back(Where(path, note) + Character(note) + " ends no span: no start takes it");
        }
    }
    for (const auto& [place, characters] : unknown) {
        char text[96];
        std::snprintf(text, sizeof text, ": measure %03d, lane %d, ", place.first, place.second);
        lines.push_back(path + text + "characters that are no note kind: \"" + characters + "\"; they count nothing");
    }
    return lines;
}

void ReportChartFaults(const std::string& path, const std::vector<NoteLinePlace>& repeatedLines) {
    for (const std::string& line : ChartFaultLines(path, repeatedLines)) WriteLogLine(line.c_str());
}
