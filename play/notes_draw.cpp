#include "play/notes_draw.h"

#include "common/app_state.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/graphics.h"
#include "play/note_layout.h"
#include "play/note_links.h"
#include "play/notes_draw_links.h"
#include "play/play_view.h"
#include "play/spans.h"

namespace {

// Set when a long repeat resume has claimed its repeat end: the next repeat end of the pass is
// not drawn.
bool skipRepeatEnd;

// The links of this pass's pool.
const NoteLinks* links;

double XOn(int half, const Note& note) { return NoteX(half, note.division, note.position); }

void DrawSheetBand(const SpriteSheet& sheet, double left, double right, double rowCentre) {
    DrawBand(CurrentFrame(sheet), left, right, rowCentre - HalfHeight(sheet), sheet.cellHeight);
}

bool HoldRunsFrom(int i, int lane) {
    if (lane < 1 || lane > kLaneCount) return false;
    const LaneHoldState& upper = upperLaneHolds[lane - 1];
    const LaneHoldState& lower = lowerLaneHolds[lane - 1];
    return (upper.active && upper.startIndex == i) || (lower.active && lower.startIndex == i);
}

void DrawHold(int i, int half, double x, double y) {
    const Note& note = notes[i];
    const bool resume = IsKind(note, 'X');
    double cx = x + HalfWidth(holdSheet);
    const double cy = y + HalfHeight(holdSheet);
    if (resume && half == kUpperHalf) cx = 0;

    // A hold without an end shows nothing: there is no line to flash along and no end to
    // show the head for.
    const int e = links->holdEnd[i];
    if (e < 0) return;
    const Note& end = notes[e];
    const double xe = XOn(half, end) + HalfWidth(holdSheet);

    bool lineDrawn = true;
    double left = 0;
    double right = 1920;
    if (IsKind(end, '3')) {
        lineDrawn = end.visible != 0;
        if (half == kUpperHalf) {
            left = cx;
            right = xe;
        } else {
            left = xe;
            right = resume ? 1920 : cx;
        }
    } else if (!resume) {
        if (half == kUpperHalf) {
            left = cx;
        } else {
            right = cx;
        }
    }
    if (lineDrawn) DrawSheetBand(holdLineSheet, left, right, cy);

    if (lineDrawn && HoldRunsFrom(i, note.lane) && optBomb) {
        const ImageInfo& flash = frameParity == 0 ? longLineFlash1Image : longLineFlash2Image;
        const int height = longLineFlash1Image.height;
        const double top = cy - height / 2;
        const double centre = ScanLineCentre(half);
        if (half == kUpperHalf) {
            DrawCanvasRect(flash.handle, left, top, centre, top + height);
        } else {
            DrawCanvasRect(flash.handle, centre, top, right, top + height);
        }
    }

    if (!resume && end.visible) DrawFrameAt(CurrentFrame(holdSheet), x, y);
}

// The cut of a long repeat band: while playing with Delete Object on, the part of the current
// measure that the scan line has passed is not drawn.
bool CutsPassedPart(const Note& note) { return optDeleteObject && playing == 1 && note.measure == currentMeasure; }

// A long repeat band on `half` from x `from` (at `note`) to x `to`, without its passed part.
void DrawLongBand(const Note& note, int half, double from, double to, double rowCentre) {
    const double centre = ScanLineCentre(half);
    double left = from;
    double right = to;
    if (half == kUpperHalf) {
        if (centre > from && CutsPassedPart(note)) left = centre;
    } else {
        left = to;
        right = from;
        if (from > centre && CutsPassedPart(note)) right = centre;
    }
    DrawSheetBand(repeatLongSheet, left, right, rowCentre);
}

// The band from a long repeat resume at j to its break or end.
void DrawResumeBand(int j) {
    const int k = links->nextResumeEnd[j];
    if (k >= kNoteCount || !notes[k].visible) return;
    const Note& resume = notes[j];
    const int half = HalfOf(resume.measure, {upperMeasure, lowerMeasure});
    if (half != kNoHalf) {
        const double rowCentre = RowY(half, resume.lane) + HalfHeight(normalSheet);
        const double xj = XOn(half, resume) + HalfWidth(repeatSheet);
        const double xk = XOn(half, notes[k]) + HalfWidth(repeatSheet);
        DrawLongBand(resume, half, xj, xk, rowCentre);
    }
    if (IsKind(notes[k], '6')) {
        skipRepeatEnd = true;
        notes[k].reached = 1;  // its own clap, flash and step belong to the long repeat
    }
}

void DrawRepeatStart(int i, int half, double x, double y) {
    const Note& note = notes[i];
    const double nx = x + HalfWidth(normalSheet);
    const double ny = y + HalfHeight(normalSheet);

    bool lineDrawn = false;
    for (int j = i + 1; j < kNoteCount; ++j) {
        const Note& end = notes[j];
        if (IsKind(end, '4') || IsKind(end, 'R')) break;
        if (IsKind(end, '6') && end.measure == note.measure && end.lane == note.lane && end.visible) {
            const double xe = XOn(half, end) + HalfWidth(repeatSheet);
            if (half == kUpperHalf) {
                DrawSheetBand(repeatLineSheet, nx, xe, ny);
            } else {
                DrawSheetBand(repeatLineSheet, xe, nx, ny);
            }
            lineDrawn = true;
            break;
        }
    }

    // The long repeat's break and the resumes up to the next repeat end, in pool order.
    const int walkEnd = links->nextRepeatEnd[i];
    int breakAt = IsKind(note, 'R') ? links->nextLongBreak[i] : kNoteCount;
    for (int j = links->nextLongResume[i];; j = links->nextLongResume[j + 1]) {
        const int resume = j < walkEnd ? j : kNoteCount;
        if (breakAt < walkEnd && breakAt < resume) {
            const Note& longBreak = notes[breakAt];
            if (longBreak.visible) DrawLongBand(note, half, nx, XOn(half, longBreak) + HalfWidth(repeatSheet), ny);
            breakAt = kNoteCount;
        }
        if (resume >= kNoteCount) break;
        DrawResumeBand(resume);
    }

    // The start stays while its repeat end is shown.
    if (note.visible || lineDrawn) DrawFrameAt(CurrentFrame(repeatStartSheet), x, y);
}

void DrawNote(int i) {
    const Note& note = notes[i];
    const int half = HalfOf(note.measure, {upperMeasure, lowerMeasure});
    if (half == kNoHalf) return;
    const double x = XOn(half, note);
    const double y = RowY(half, note.lane);
    switch (KindOf(note)) {
        case '1':
            if (note.visible) DrawFrameAt(CurrentFrame(normalSheet), x, y);
            break;
        case '2':
        case 'X':
            DrawHold(i, half, x, y);
            break;
        case '4':
        case 'R':
            DrawRepeatStart(i, half, x, y);
            break;
        case '5':
        case 'S':
            if (note.visible) DrawFrameAt(CurrentFrame(repeatSheet), x, y);
            break;
        case '6':
            if (skipRepeatEnd) {
                skipRepeatEnd = false;
            } else if (note.visible) {
                DrawFrameAt(CurrentFrame(repeatSheet), x, y);
            }
            break;
        case '7':
            DrawChain(i, half, x, y);
            break;
        case 'G':
            DrawDragStart(i, half, x, y, links->drawPartner[i]);
            break;
        default:
            break;  // ends, breaks and kinds without a picture
    }
}

}  // namespace

void DrawNotes() {
    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) notes[i].paired = 0;
    skipRepeatEnd = false;
    links = &CurrentNoteLinks();
    for (int i = 0; i < kNoteCount && !IsFreeNote(notes[i]); ++i) DrawNote(i);
}

void ResetNotesDrawGlobals() {
    skipRepeatEnd = false;
    links = nullptr;
}
