/*
 * Draws the links of one chain start or drag start on a half. A chain walks the used pool forward
 * from its start and reads each chain letter as a row offset. A drag start draws a line to the end
 * slot that the caller paired it with, marks that end as paired, and draws its head at the moving
 * point while a matching drag state is active.
 */
#include "play/notes_draw_links.h"

#include "common/play_records.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/graphics.h"
#include "play/note_layout.h"
#include "play/spans.h"

namespace {

// On the lower half the head is drawn mirrored.
void DrawHead(int half, double x, double y) {
    if (half == kUpperHalf) {
        DrawFrameAt(CurrentFrame(chainStartSheet), x, y);
    } else {
        DrawMirroredCell(chainStartSheet, x, y);
    }
}

}  // namespace

void DrawChain(int i, int half, double x, double y) {
    const Note& start = notes[i];
    const int q = HalfHeight(chainStartSheet);
    double prevX = x;
    double prevY = y;
    int off = 0;
    bool found = false;
    // The line first, then the points over it. The walk ends at the end of the used notes.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = i + 1; j < kNoteCount && !IsFreeNote(notes[j]); ++j) {
            const Note& point = notes[j];
            const char kind = KindOf(point);
            // Slots that are not chain letters keep the offset of the last letter.
            if (IsChainLetter(kind)) {
                off = RowOffset(kind);
                found = true;
            }
            const int row = start.lane + off;
            // The range test uses the start's lane plus the offset: a start in lane 2 meeting 'b'
            // (offset -2) gives row 0, so the offset and the found flag are reset and the slot is
            // skipped.
            if (row < 1 || row > 4) {
                off = 0;
                found = false;
                continue;
            }
            // Slots before the first letter, or after a reset, draw nothing.
            if (!found) continue;
            const double px = NoteX(half, point.division, point.position);
            const double py = RowY(half, point.lane + off);
            if (pass == 0) {
                // The segment into a point is drawn only when the slot before it is visible; the
                // first segment starts at the chain start.
                if (notes[j - 1].visible) DrawSpriteStrip(chainLineSheet, prevX + q, prevY + q, px + q, py + q);
                prevX = px;
                prevY = py;
            } else if (point.visible) {
                DrawFrameAt(CurrentFrame(chainSheet), px, py);
            }
            // The walk stops at a chain end, or else at the end of the used notes.
            if (IsChainEnd(kind)) break;
        }
    }
    if (start.visible) DrawHead(half, x, y);
}

void DrawDragStart(int i, int half, double x, double y, int partner) {
    // Without a partner nothing is drawn, not even the start.
    if (partner < 0) return;
    Note& end = notes[partner];
    // The end is marked even when it is hidden.
    end.paired = 1;
    const int q = HalfHeight(chainStartSheet);
    const double gx = NoteX(half, end.division, end.position) + q;
    const double gy = RowY(half, end.lane) + q;
    // A hidden end hides both the line and the start.
    if (!end.visible) return;

    // A matching active drag draws its head at the moving point. On the lower half the quad's
    // corners are swapped to mirror the picture, and the plain line and head below are not drawn.
    for (const DragState& drag : dragStates) {
        if (!drag.active || drag.startIndex != i || drag.endIndex != partner) continue;
        const CanvasPoint point = DragMovingPoint(i, partner, drag.half == 1 ? kLowerHalf : kUpperHalf);
        DrawSpriteStrip(chainLineSheet, point.x, point.y, gx, gy);
        const int hw = HalfWidth(chainStartSheet);
        if (half == kUpperHalf) {
            DrawFrameAt(CurrentFrame(chainStartSheet), point.x - hw, point.y - q);
        } else {
            DrawImageQuad(MapX(point.x + hw), MapY(point.y - q), MapX(point.x - hw), MapY(point.y - q),
                          MapX(point.x - hw), MapY(point.y + q), MapX(point.x + hw), MapY(point.y + q),
                          CurrentFrame(chainStartSheet), 1);
        }
        return;
    }
    DrawSpriteStrip(chainLineSheet, x + q, y + q, gx, gy);
    DrawHead(half, x, y);
}
