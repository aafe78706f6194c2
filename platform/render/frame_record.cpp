/*
 * Records each frame's draw calls on the software canvas's back buffer and compares them with the
 * frame on show, so that a frame repeating the last one call for call is never drawn. Recorded is
 * the entry point: HoldDraw appends the call and, while each call so far matches the last frame's
 * call at the same index, holds it undrawn and hands back the result stored from the last frame.
 * At the first difference DrawHeldCalls draws the held calls, and later calls draw as they come.
 * PresentRecordedFrame ends the frame: it reports a repeat, or makes this frame's calls the ones
 * on show and gives the rows that may have changed. FrameNotRecorded draws what is held and marks
 * both frames unknown, so no comparison happens until a fully recorded frame has been presented.
 */
#include "platform/render/frame_record.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/kit.h"
#include "platform/render/canvas.h"

namespace kit {
namespace {

struct Record {
    std::vector<DrawCall> calls;  // this frame's, the first `count` of them
    int count = 0;
    std::vector<DrawCall> last;  // the frame on show, when `lastKnown`
    int lastCount = 0;
    bool lastKnown = false;
    int held = 0;           // calls[0, held) are not drawn yet
    bool repeating = true;  // every call so far repeats the last frame's
    bool recorded = true;   // this frame's pixels follow from its calls alone
    // Set while DrawHeldCalls replays calls, so that HoldDraw, DrewNow and DrawHeldCalls do
    // nothing if they are reached during the replay.
    bool drawingHeld = false;
};

Record record;
bool enabled = true;
// Presents found identical to the frame on show, read by FramesFoundUnchanged.
long unchanged = 0;

int DrawOne(const DrawCall& call) {
    switch (call.kind) {
        case DrawCall::Kind::Clear:
            return ClearNow(call);
        case DrawCall::Kind::Rect:
            return RectNow(call);
        case DrawCall::Kind::Stretched:
            return StretchedNow(call);
        case DrawCall::Kind::Quad:
            return QuadNow(call);
        case DrawCall::Kind::Text:
            return TextNow(call);
    }
    return -1;
}

// The rows a call may touch, [*top, *bottom); false when they are not known.
bool RowsOf(const DrawCall& call, int* top, int* bottom) {
    const Video& v = GetVideo();
    switch (call.kind) {
        case DrawCall::Kind::Clear:
            if (call.flag == 1) {
                *top = 0;
                *bottom = v.height;
                return true;
            }
            // A partial clear keeps left, top, right, bottom in xy like a rectangle, so its rows
            // come from the odd entries too.
            [[fallthrough]];
        case DrawCall::Kind::Rect:
        case DrawCall::Kind::Stretched:
        case DrawCall::Kind::Quad: {
            int low = call.xy[1];
            int high = call.xy[1];
            // The odd entries of xy are y coordinates: xy[1] and xy[3] for a Rect, xy[1], 3, 5 and
            // 7 for a Quad. A rectangle from y 10 to y 20 gives rows [9, 21).
            for (int i = 3; i < call.count; i += 2) {
                low = std::min(low, call.xy[i]);
                high = std::max(high, call.xy[i]);
            }
            // A row either side for the rasterisers' rounding.
            *top = low - 1;
            *bottom = high + 1;
            return true;
        }
        case DrawCall::Kind::Text:
            // The call keeps no text extent, so ChangedRows falls back to the whole target.
            return false;
    }
    return false;
}

// The rows in which this frame may differ from the last, [*top, *bottom) clipped to the
// target; the whole target when that is not known.
void ChangedRows(int* top, int* bottom) {
    const Video& v = GetVideo();
    *top = 0;
    *bottom = v.height;
    // Calls are compared by index, so this needs both frames fully recorded with the same number
    // of calls.
    if (!record.recorded || !record.lastKnown || record.count != record.lastCount) return;
    int low = v.height;
    int high = 0;
    for (int i = 0; i < record.count; ++i) {
        const DrawCall& now = record.calls[static_cast<std::size_t>(i)];
        const DrawCall& before = record.last[static_cast<std::size_t>(i)];
        if (SameDraw(now, before)) continue;
        int t1 = 0;
        int b1 = 0;
        int t2 = 0;
        int b2 = 0;
        // The rows of both the old call and the new one count: the pixels the old one left and
        // those the new one draws may both differ.
        if (!RowsOf(now, &t1, &b1) || !RowsOf(before, &t2, &b2)) return;
        low = std::min({low, t1, t2});
        high = std::max({high, b1, b2});
    }
    *top = std::clamp(low, 0, v.height);
    *bottom = std::clamp(high, *top, v.height);
}

// Slots past count are overwritten rather than cleared, so the vector keeps its storage from frame
// to frame.
void Append(const DrawCall& call) {
    if (record.count < static_cast<int>(record.calls.size())) {
        record.calls[static_cast<std::size_t>(record.count)] = call;
    } else {
        record.calls.push_back(call);
    }
    ++record.count;
}

}  // namespace

bool SameDraw(const DrawCall& a, const DrawCall& b) {
    return a.kind == b.kind && a.blendMode == b.blendMode && a.blendParam == b.blendParam && a.bilinear == b.bilinear &&
           a.count == b.count && std::equal(a.xy, a.xy + a.count, b.xy) && a.color == b.color && a.flag == b.flag &&
           a.handle == b.handle && a.texture == b.texture && SDL_RectEquals(&a.source, &b.source) &&
           a.opaque == b.opaque && a.text == b.text;
}

bool HoldDraw(const DrawCall& call, int* result) {
    // During a replay the call is drawn directly and is not appended again.
    if (record.drawingHeld) return false;
    const Video& v = GetVideo();
    if (!enabled || !HasCanvas() || v.target != BackBufferTarget) {
        FrameNotRecorded();
        return false;
    }
    // A frame that does not start by clearing the whole target shows what the buffer held.
    if (record.count == 0 && !(call.kind == DrawCall::Kind::Clear && call.flag == 1)) record.recorded = false;
    Append(call);
    const int i = record.count - 1;
    // Held only while every call up to here has matched: the result is reused and the call stays
    // undrawn.
    if (record.repeating && record.recorded && record.lastKnown && i < record.lastCount &&
        SameDraw(record.last[static_cast<std::size_t>(i)], call)) {
        *result = record.last[static_cast<std::size_t>(i)].result;
        record.calls[static_cast<std::size_t>(i)].result = *result;
        record.held = record.count;
        return true;
    }
    // Drawn from here on: what was held back goes first.
    record.repeating = false;
    // While repeating, held equals i here, so calls[0, i) are drawn before this one, which the
    // caller then draws; afterwards held is 0 and this does nothing.
    record.held = std::min(record.held, i);
    DrawHeldCalls();
    return false;
}

void DrewNow(int result) {
    if (record.drawingHeld || record.count == 0) return;
    record.calls[static_cast<std::size_t>(record.count - 1)].result = result;
}

// Held calls return the result their match returned last frame; others draw now and store their
// result for the next frame to reuse.
int Recorded(const DrawCall& call, int (*now)(const DrawCall&)) {
    int result = 0;
    if (HoldDraw(call, &result)) return result;
    result = now(call);
    DrewNow(result);
    return result;
}

void DrawHeldCalls() {
    if (record.held == 0 || record.drawingHeld) return;
    Video& v = GetVideo();
    const int mode = v.blendMode;
    const int param = v.blendParam;
    const bool bilinear = v.bilinear;
    const int held = record.held;
    record.held = 0;
    record.repeating = false;
    record.drawingHeld = true;
    // Each call is replayed under the blend state and sampling it was recorded with, since the
    // current state may have moved on; the current state is put back afterwards.
    for (int i = 0; i < held; ++i) {
        const DrawCall& call = record.calls[static_cast<std::size_t>(i)];
        v.blendMode = call.blendMode;
        v.blendParam = call.blendParam;
        v.bilinear = call.bilinear;
        DrawOne(call);
    }
    record.drawingHeld = false;
    v.blendMode = mode;
    v.blendParam = param;
    v.bilinear = bilinear;
}

void FrameNotRecorded() {
    // Held calls are drawn first, so that the buffer holds everything drawn so far before other
    // code touches it.
    DrawHeldCalls();
    record.recorded = false;
    record.lastKnown = false;
}

bool PresentRecordedFrame(int* changedTop, int* changedBottom) {
    const bool same = enabled && HasCanvas() && GetVideo().target == BackBufferTarget && record.recorded &&
                      record.repeating && record.lastKnown && record.count > 0 && record.count == record.lastCount;
    // Every call was held, so the back buffer was not drawn on; the caller leaves the buffers
    // unswapped and shows the visible one again, with no rows changed.
    if (same) {
        ++unchanged;
        *changedTop = 0;
        *changedBottom = 0;
    } else {
        DrawHeldCalls();
        ChangedRows(changedTop, changedBottom);
        // Swapping keeps both vectors' storage for reuse.
        std::swap(record.calls, record.last);
        record.lastCount = record.count;
        // Only a frame drawn entirely from its own calls on the back buffer can be matched next
        // frame.
        record.lastKnown = record.recorded && record.count > 0 && GetVideo().target == BackBufferTarget;
    }
    record.count = 0;
    record.held = 0;
    record.repeating = true;
    record.recorded = true;
    return same;
}

// The vectors keep their storage; counts and flags go back to a fresh frame with nothing on show
// known.
void ResetFrameRecord() {
    record.count = 0;
    record.lastCount = 0;
    record.lastKnown = false;
    record.held = 0;
    record.repeating = true;
    record.recorded = true;
    record.drawingHeld = false;
}

// Held calls are drawn and the comparison is dropped before switching, so no held call is lost
// when recording is turned off.
void SetFrameRecord(bool on) {
    FrameNotRecorded();
    enabled = on;
}

long FramesFoundUnchanged() { return unchanged; }

}  // namespace kit
