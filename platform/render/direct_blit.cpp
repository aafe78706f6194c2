#include "platform/render/direct_blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/render/canvas.h"
#include "platform/render/frame_record.h"
#include "platform/render/geometry_blend.h"
#include "platform/render/pixel_blend.h"
#include "platform/render/row_bands.h"
#include "platform/render/texture_write.h"

namespace kit {
namespace {

struct Op {
    enum class Kind : std::uint8_t { Fill, Copy, Blend, BlendModulated };
    Kind kind;
    std::uint8_t alpha;
    std::uint32_t color;
    SDL_Rect area;  // on the target, clipped
    // The picture's pixel for the area's top-left corner, and its row length. The software
    // renderer lends a texture's own memory; it stays put until the texture changes or goes,
    // and both draw the queue first.
    const std::uint32_t* source;
    int sourcePitch;
};

bool operator==(const Op& a, const Op& b) {
    return a.kind == b.kind && a.alpha == b.alpha && a.color == b.color && SDL_RectEquals(&a.area, &b.area) &&
           a.source == b.source && a.sourcePitch == b.sourcePitch;
}

struct Queue {
    std::vector<Op> ops;
    std::uint32_t* target = nullptr;
    int pitch = 0;
    int top = 0;
    int bottom = 0;
    std::size_t pixels = 0;
};

// Frames often open with the same layers as the frame before (a background or a movie frame
// shown again, the base picture over it): when the queue starts with a layer that hides the
// whole target, its result depends on nothing but the queued draws and their pictures, so a
// copy of it is kept and laid down again instead of drawing them anew. A change to a texture
// the kept draws read makes the copy stale.
struct Reuse {
    std::vector<Op> ops;   // the draws the copy holds; empty when there is none
    std::vector<Op> seen;  // the last opening layers drawn, kept or not
    std::uint32_t* pixels = nullptr;
    std::size_t capacity = 0;
    long hits = 0;
};

// Everything the draws keep between calls, put back to its start by ResetDirectBlits.
struct DirectBlits {
    Queue queue;
    bool enabled = true;
    long done = 0;
    Reuse reuse;
    bool reuseOn = true;
};

DirectBlits state;

// An opaque layer over the whole target: what was drawn under it does not show.
bool HidesWholeTarget(const Op& op) {
    const Video& v = GetVideo();
    return (op.kind == Op::Kind::Fill || op.kind == Op::Kind::Copy) && op.area.x == 0 && op.area.y == 0 &&
           op.area.w == v.width && op.area.h == v.height;
}

// Copies whole rows [top, bottom) between buffers of the target's size, band by band.
void CopyRows(std::uint32_t* to, const std::uint32_t* from, int top, int bottom, int pitch) {
    ForRowBands(bottom - top, static_cast<std::size_t>(pitch), [&](int first, int end) {
        std::memcpy(to + static_cast<std::ptrdiff_t>(top + first) * pitch,
                    from + static_cast<std::ptrdiff_t>(top + first) * pitch,
                    static_cast<std::size_t>(end - first) * pitch * 4);
    });
}

void DrawRows(const Op& op, std::uint32_t* target, int pitch, int first, int end) {
    const std::size_t width = static_cast<std::size_t>(op.area.w);
    for (int y = first; y < end; ++y) {
        std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch + op.area.x;
        const std::uint32_t* in =
            op.source != nullptr ? op.source + static_cast<std::ptrdiff_t>(y - op.area.y) * op.sourcePitch : nullptr;
        switch (op.kind) {
            case Op::Kind::Fill:
                std::fill(out, out + width, op.color);
                break;
            case Op::Kind::Copy:
                std::memcpy(out, in, width * 4);
                break;
            case Op::Kind::Blend:
                BlendPerPixelAlphaRow(in, out, width);
                break;
            case Op::Kind::BlendModulated:
                BlendModulatedAlphaRow(in, out, width, op.alpha);
                break;
        }
    }
}

// The target clipped rectangle of `r`; empty when nothing of it is on the target.
SDL_Rect Clipped(const SDL_Rect& r) {
    const Video& v = GetVideo();
    int left = std::max(r.x, 0);
    int top = std::max(r.y, 0);
    int right = std::min(r.x + r.w, v.width);
    int bottom = std::min(r.y + r.h, v.height);
    return SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

void Append(const Op& op) {
    int pitch = 0;
    std::uint32_t* target = CurrentTargetPixels(&pitch);
    if (state.queue.target != target) FlushDirectDraws();
    // What a layer over the whole target hides need not be drawn at all.
    if (HidesWholeTarget(op) || state.queue.ops.empty()) {
        state.queue.ops.clear();
        state.queue.pixels = 0;
        state.queue.top = op.area.y;
        state.queue.bottom = op.area.y + op.area.h;
    }
    state.queue.target = target;
    state.queue.pitch = pitch;
    state.queue.top = std::min(state.queue.top, op.area.y);
    state.queue.bottom = std::max(state.queue.bottom, op.area.y + op.area.h);
    state.queue.pixels += static_cast<std::size_t>(op.area.w) * op.area.h;
    state.queue.ops.push_back(op);
    ++state.done;
}

// Keeps a copy of what the queue has just drawn.
void Keep() {
    const Video& v = GetVideo();
    std::size_t count = static_cast<std::size_t>(state.queue.pitch) * v.height;
    if (state.reuse.capacity < count) {
        std::free(state.reuse.pixels);
        state.reuse.pixels = static_cast<std::uint32_t*>(std::aligned_alloc(64, (count * 4 + 63) / 64 * 64));
        state.reuse.capacity = state.reuse.pixels != nullptr ? count : 0;
        if (state.reuse.pixels == nullptr) {
            state.reuse.ops.clear();
            return;
        }
    }
    CopyRows(state.reuse.pixels, state.queue.target, state.queue.top, state.queue.bottom, state.queue.pitch);
    state.reuse.ops = state.queue.ops;
}

}  // namespace

void ForgetKeptLayersOf(SDL_Texture* texture) {
    FrameNotRecorded();
    FlushDirectDraws();
    if (state.reuse.ops.empty()) return;
    // The texture's memory, which the kept draws may read; unknown memory may be any. A
    // texture the kit cannot lock (a font's page) never lent its memory to a draw.
    int h = 0;
    if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, nullptr, &h) != 0) {
        state.reuse.ops.clear();
        return;
    }
    TextureReadLock lock(texture, nullptr);
    if (lock.Pixels() == nullptr) return;
    const std::uint32_t* begin = lock.Pixels();
    const std::uint32_t* end = begin + static_cast<std::ptrdiff_t>(lock.Pitch() / 4) * h;
    for (const Op& op : state.reuse.ops) {
        if (op.source != nullptr && op.source >= begin && op.source < end) {
            state.reuse.ops.clear();
            return;
        }
    }
}

long ReusedLayers() { return state.reuse.hits; }
void SetLayerReuse(bool enabled) { state.reuseOn = enabled; }

void SetDirectBlits(bool on) {
    FlushDirectDraws();
    state.enabled = on;
}
long DirectBlitsDone() { return state.done; }

void FlushDirectDraws() {
    DrawHeldCalls();
    if (state.queue.ops.empty()) return;
    const bool whole = HidesWholeTarget(state.queue.ops.front());
    const int rows = state.queue.bottom - state.queue.top;
    if (whole && state.reuseOn && !state.reuse.ops.empty() && state.reuse.ops == state.queue.ops) {
        CopyRows(state.queue.target, state.reuse.pixels, state.queue.top, state.queue.bottom, state.queue.pitch);
        ++state.reuse.hits;
        state.queue.ops.clear();
        state.queue.pixels = 0;
        return;
    }
    auto band = [&](int first, int end) {
        first += state.queue.top;
        end += state.queue.top;
        for (const Op& op : state.queue.ops) {
            int from = std::max(first, op.area.y);
            int to = std::min(end, op.area.y + op.area.h);
            if (from < to) DrawRows(op, state.queue.target, state.queue.pitch, from, to);
        }
    };
    ForRowBands(rows, rows > 0 ? state.queue.pixels / static_cast<std::size_t>(rows) : 0, band);
    // Kept once the same layers come a second time, so that layers seen once cost no copy.
    if (whole && state.reuseOn && state.queue.ops.size() > 1 && state.queue.ops == state.reuse.seen) Keep();
    if (whole) state.reuse.seen = state.queue.ops;
    state.queue.ops.clear();
    state.queue.pixels = 0;
}

void ResetDirectBlits() {
    std::free(state.reuse.pixels);
    state = DirectBlits{};
}

void DropDirectDraws() {
    ForgetTexelMaps();
    state.queue.ops.clear();
    state.queue.pixels = 0;
    state.queue.target = nullptr;
    std::free(state.reuse.pixels);
    state.reuse = Reuse{};
}

bool BlitUnscaled(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target, bool blend, Uint8 alpha) {
    if (!state.enabled || !HasCanvas()) return false;
    int pitch = 0;
    if (CurrentTargetPixels(&pitch) == nullptr) return false;
    SDL_Rect area = Clipped(target);
    if (area.w == 0 || area.h == 0) return true;
    // The picture's pixels from the clipped corner on.
    SDL_Rect from{source.x + (area.x - target.x), source.y + (area.y - target.y), area.w, area.h};
    TextureReadLock lock(texture, &from);
    if (lock.Pixels() == nullptr) return false;
    Op op{};
    op.kind = !blend ? Op::Kind::Copy : alpha == 255 ? Op::Kind::Blend : Op::Kind::BlendModulated;
    op.alpha = alpha;
    op.area = area;
    op.source = lock.Pixels();
    op.sourcePitch = lock.Pitch() / 4;
    Append(op);
    return true;
}

bool FillUnblended(const SDL_Rect& area, std::uint32_t argb) {
    if (!state.enabled || !HasCanvas()) return false;
    int pitch = 0;
    if (CurrentTargetPixels(&pitch) == nullptr) return false;
    Op op{};
    op.kind = Op::Kind::Fill;
    op.color = argb;
    op.area = Clipped(area);
    if (op.area.w > 0 && op.area.h > 0) Append(op);
    return true;
}

}  // namespace kit
