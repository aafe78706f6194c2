#include "platform/render/direct_blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/kit_state.h"
#include "platform/render/canvas.h"
#include "platform/render/pixel_blend.h"

namespace kit {
namespace {

bool enabled = true;
long done = 0;

// The texture's pixels from the rectangle's top-left corner while it is locked; the software
// renderer lends its own memory, so nothing is copied.
class ReadLock {
public:
    ReadLock(SDL_Texture* texture, const SDL_Rect& area) : texture_(texture) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &area, &pixels, &pitch) == 0) {
            pixels_ = static_cast<const std::uint32_t*>(pixels);
            pitch_ = pitch / 4;
        }
    }
    ~ReadLock() {
        if (pixels_ != nullptr) SDL_UnlockTexture(texture_);
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    const std::uint32_t* Row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_; }
    bool Ok() const { return pixels_ != nullptr; }

private:
    SDL_Texture* texture_;
    const std::uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
};

}  // namespace

void SetDirectBlits(bool on) { enabled = on; }
long DirectBlitsDone() { return done; }

bool BlitUnscaled(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target, bool blend, Uint8 alpha) {
    if (!enabled || !HasCanvas()) return false;
    Video& v = GetVideo();
    // What SDL would draw after clipping to the target; the source moves with the clip.
    int left = std::max(target.x, 0);
    int top = std::max(target.y, 0);
    int right = std::min(target.x + target.w, v.width);
    int bottom = std::min(target.y + target.h, v.height);
    if (right <= left || bottom <= top) return true;
    int pitch = 0;
    std::uint32_t* dst = TargetPixels(&pitch);
    if (dst == nullptr) return false;
    SDL_Rect area{source.x + (left - target.x), source.y + (top - target.y), right - left, bottom - top};
    ReadLock src(texture, area);
    if (!src.Ok()) return false;
    const std::size_t width = static_cast<std::size_t>(area.w);
    auto rows = [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(top + y) * pitch + left;
            const std::uint32_t* in = src.Row(y);
            if (!blend) {
                std::memcpy(out, in, width * 4);
            } else if (alpha == 255) {
                BlendPerPixelAlphaRow(in, out, width);
            } else {
                BlendModulatedAlphaRow(in, out, width, alpha);
            }
        }
    };
    ForRowBands(area.h, width, rows);
    ++done;
    return true;
}

}  // namespace kit
