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

Queue queue;
bool enabled = true;
long done = 0;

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

Reuse reuse;
bool reuseOn = true;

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
    if (queue.target != target) FlushDirectDraws();
    // What a layer over the whole target hides need not be drawn at all.
    if (HidesWholeTarget(op) || queue.ops.empty()) {
        queue.ops.clear();
        queue.pixels = 0;
        queue.top = op.area.y;
        queue.bottom = op.area.y + op.area.h;
    }
    queue.target = target;
    queue.pitch = pitch;
    queue.top = std::min(queue.top, op.area.y);
    queue.bottom = std::max(queue.bottom, op.area.y + op.area.h);
    queue.pixels += static_cast<std::size_t>(op.area.w) * op.area.h;
    queue.ops.push_back(op);
    ++done;
}

// Keeps a copy of what the queue has just drawn.
void Keep() {
    const Video& v = GetVideo();
    std::size_t count = static_cast<std::size_t>(queue.pitch) * v.height;
    if (reuse.capacity < count) {
        std::free(reuse.pixels);
        reuse.pixels = static_cast<std::uint32_t*>(std::aligned_alloc(64, (count * 4 + 63) / 64 * 64));
        reuse.capacity = reuse.pixels != nullptr ? count : 0;
        if (reuse.pixels == nullptr) {
            reuse.ops.clear();
            return;
        }
    }
    CopyRows(reuse.pixels, queue.target, queue.top, queue.bottom, queue.pitch);
    reuse.ops = queue.ops;
}

}  // namespace

void TextureChanging(SDL_Texture* texture) {
    FrameNotRecorded();
    FlushDirectDraws();
    ForgetSamplesOf(texture);
    if (reuse.ops.empty()) return;
    // The texture's memory, which the kept draws may read; unknown memory may be any.
    void* pixels = nullptr;
    int pitch = 0;
    int h = 0;
    if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, nullptr, &h) != 0 ||
        SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        reuse.ops.clear();
        return;
    }
    SDL_UnlockTexture(texture);
    const auto* begin = static_cast<const std::uint32_t*>(pixels);
    const std::uint32_t* end = begin + static_cast<std::ptrdiff_t>(pitch / 4) * h;
    for (const Op& op : reuse.ops) {
        if (op.source != nullptr && op.source >= begin && op.source < end) {
            reuse.ops.clear();
            return;
        }
    }
}

long ReusedLayers() { return reuse.hits; }
void SetLayerReuse(bool enabled) { reuseOn = enabled; }

void SetDirectBlits(bool on) {
    FlushDirectDraws();
    enabled = on;
}
long DirectBlitsDone() { return done; }

void FlushDirectDraws() {
    DrawHeldCalls();
    if (queue.ops.empty()) return;
    const bool whole = HidesWholeTarget(queue.ops.front());
    const int rows = queue.bottom - queue.top;
    if (whole && reuseOn && !reuse.ops.empty() && reuse.ops == queue.ops) {
        CopyRows(queue.target, reuse.pixels, queue.top, queue.bottom, queue.pitch);
        ++reuse.hits;
        queue.ops.clear();
        queue.pixels = 0;
        return;
    }
    auto band = [&](int first, int end) {
        first += queue.top;
        end += queue.top;
        for (const Op& op : queue.ops) {
            int from = std::max(first, op.area.y);
            int to = std::min(end, op.area.y + op.area.h);
            if (from < to) DrawRows(op, queue.target, queue.pitch, from, to);
        }
    };
    ForRowBands(rows, rows > 0 ? queue.pixels / static_cast<std::size_t>(rows) : 0, band);
    // Kept once the same layers come a second time, so that layers seen once cost no copy.
    if (whole && reuseOn && queue.ops.size() > 1 && queue.ops == reuse.seen) Keep();
    if (whole) reuse.seen = queue.ops;
    queue.ops.clear();
    queue.pixels = 0;
}

void DropDirectDraws() {
    ForgetTexelMaps();
    queue.ops.clear();
    queue.pixels = 0;
    queue.target = nullptr;
    std::free(reuse.pixels);
    reuse = Reuse{};
}

bool BlitUnscaled(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target, bool blend, Uint8 alpha) {
    if (!enabled || !HasCanvas()) return false;
    int pitch = 0;
    if (CurrentTargetPixels(&pitch) == nullptr) return false;
    SDL_Rect area = Clipped(target);
    if (area.w == 0 || area.h == 0) return true;
    // The picture's pixels from the clipped corner on.
    SDL_Rect from{source.x + (area.x - target.x), source.y + (area.y - target.y), area.w, area.h};
    void* pixels = nullptr;
    int sourcePitch = 0;
    if (SDL_LockTexture(texture, &from, &pixels, &sourcePitch) != 0) return false;
    SDL_UnlockTexture(texture);
    Op op{};
    op.kind = !blend ? Op::Kind::Copy : alpha == 255 ? Op::Kind::Blend : Op::Kind::BlendModulated;
    op.alpha = alpha;
    op.area = area;
    op.source = static_cast<const std::uint32_t*>(pixels);
    op.sourcePitch = sourcePitch / 4;
    Append(op);
    return true;
}

bool FillUnblended(const SDL_Rect& area, std::uint32_t argb) {
    if (!enabled || !HasCanvas()) return false;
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
