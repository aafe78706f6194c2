// The draws of a frame, remembered so that a frame drawn exactly as the one on show need not
// be drawn, blended and shown again. While a frame's draws repeat the last presented frame's
// one by one, they are held back; the first that differs, or anything that reads or changes
// pixels, draws the held ones first. A frame whose draws all repeat is the frame on show.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace kit {

// One draw with everything its pixels depend on: the blend state, the sampling, and for a
// picture the texture it resolved to (a texture's pixels change only through texture_write.h,
// which makes the frames before unusable for comparison).
struct DrawCall {
    enum class Kind : std::uint8_t { Clear, Rect, Stretched, Quad, Text };
    Kind kind = Kind::Clear;
    int blendMode = 0;
    int blendParam = 0;
    bool bilinear = false;
    int xy[8] = {};
    int count = 0;  // how many of xy are used
    unsigned color = 0;
    int flag = 0;    // Rect: filled; Stretched, Quad: useAlpha; Clear: 1 for the whole target
    int handle = 0;  // the picture or the font
    SDL_Texture* texture = nullptr;
    SDL_Rect source{0, 0, 0, 0};
    bool opaque = false;
    std::string text;
    int result = 0;  // what the draw returned; not compared
};

bool SameDraw(const DrawCall& a, const DrawCall& b);

// A call about to draw on the current target. True when it is held back: `*result` is then
// what it returned in the last frame. False when the caller draws it now and then reports the
// result with DrewNow.
bool HoldDraw(const DrawCall& call, int* result);
void DrewNow(int result);
// Holds the call back, or draws it now with `now`; what the draw returns.
int Recorded(const DrawCall& call, int (*now)(const DrawCall&));
// Draws what is held back, as it was called.
void DrawHeldCalls();
// Something drew outside the record (a movie frame, the visible buffer) or pixels a draw read
// changed: this frame and the last are not to be compared.
void FrameNotRecorded();

// At a present: whether the frame equals the one on show, every draw held back. Then nothing
// is to be drawn or swapped. Otherwise the rows [*changedTop, *changedBottom) hold all that
// may differ from the frame on show (all rows when that is not known). Either way the record
// moves on to the next frame.
bool PresentRecordedFrame(int* changedTop, int* changedBottom);
// The canvas is going or coming: nothing is held and no frame is known.
void ResetFrameRecord();

// For tests and benchmarks: with false every draw is drawn at once; and how many frames
// were found equal to the one on show.
void SetFrameRecord(bool enabled);
long FramesFoundUnchanged();

// The draws themselves, for the record to draw what it held back. The blend state and sampling
// are the current ones.
int ClearNow(const DrawCall& call);
int RectNow(const DrawCall& call);
int StretchedNow(const DrawCall& call);
int QuadNow(const DrawCall& call);
int TextNow(const DrawCall& call);

}  // namespace kit
