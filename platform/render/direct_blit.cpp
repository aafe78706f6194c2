#include "platform/render/direct_blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/render/canvas.h"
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
    const Video& v = GetVideo();
    // What an opaque layer over the whole target hides need not be drawn at all.
    bool hidesAll = (op.kind == Op::Kind::Fill || op.kind == Op::Kind::Copy) && op.area.x == 0 && op.area.y == 0 &&
                    op.area.w == v.width && op.area.h == v.height;
    if (hidesAll || queue.ops.empty()) {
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

}  // namespace

void SetDirectBlits(bool on) {
    FlushDirectDraws();
    enabled = on;
}
long DirectBlitsDone() { return done; }

void FlushDirectDraws() {
    if (queue.ops.empty()) return;
    const int rows = queue.bottom - queue.top;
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
    queue.ops.clear();
    queue.pixels = 0;
}

void DropDirectDraws() {
    queue.ops.clear();
    queue.pixels = 0;
    queue.target = nullptr;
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
