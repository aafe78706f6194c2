#include "platform/render/canvas.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/kit_state.h"
#include "platform/kit.h"
#include "platform/render/direct_blit.h"
#include "platform/render/frame_record.h"
#include "platform/render/row_bands.h"
#include "platform/render/texture_write.h"

namespace kit {
namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

std::uint32_t* NewBuffer(int w, int h) {
    std::size_t count = static_cast<std::size_t>(w) * h;
    // Rows start 64-byte aligned for the kit's own row loops; no zero fill, it is filled black.
    std::size_t bytes = (count * 4 + 63) / 64 * 64;
    auto* p = static_cast<std::uint32_t*>(std::aligned_alloc(64, bytes));
    if (p != nullptr) std::fill(p, p + count, kOpaqueBlack);
    return p;
}

// Where the frame goes in a window of another size: as large as fits, keeping its aspect,
// centred; the same rectangle SDL's logical size gives.
SDL_Rect Fitted(int frameW, int frameH, int windowW, int windowH) {
    float want = static_cast<float>(frameW) / frameH;
    float real = static_cast<float>(windowW) / windowH;
    if (SDL_fabs(want - real) < 0.0001) return SDL_Rect{0, 0, windowW, windowH};
    if (want > real) {
        float scale = static_cast<float>(windowW) / frameW;
        int h = static_cast<int>(SDL_floor(frameH * scale));
        return SDL_Rect{0, (windowH - h) / 2, windowW, h};
    }
    float scale = static_cast<float>(windowH) / frameH;
    int w = static_cast<int>(SDL_floor(frameW * scale));
    return SDL_Rect{(windowW - w) / 2, 0, w, windowH};
}

// What the window was last given: the buffer, the window's surface, and how many copies were
// skipped since.
enum class Staged { Nothing, Rows, Whole };
struct Shown {
    const std::uint32_t* pixels = nullptr;
    const SDL_Surface* surface = nullptr;
    int skipped = 0;
    bool lastSkipped = false;
    // What the window's surface holds that the window has not been shown yet.
    Staged staged = Staged::Nothing;
    SDL_Rect stagedRows{0, 0, 0, 0};
};
Shown shown;

// A frame shown at least this often, in case the window lost what it showed.
constexpr int kMostSkipped = 30;

// Whether the two frames of the canvas's size hold the same pixels, band by band.
bool SameFrame(const std::uint32_t* a, const std::uint32_t* b, int width, int height) {
    // Frames that change (an animated screen) mostly differ in one of every sixteenth row:
    // those are compared first, so that a changed frame costs a sixteenth of the comparison.
    const std::size_t row = static_cast<std::size_t>(width);
    for (int y = 8; y < height; y += 16) {
        if (std::memcmp(a + y * row, b + y * row, row * 4) != 0) return false;
    }
    std::atomic<bool> same{true};
    ForRowBands(height, static_cast<std::size_t>(width), [&](int first, int end) {
        std::size_t offset = static_cast<std::size_t>(first) * width;
        std::size_t count = static_cast<std::size_t>(end - first) * width;
        if (same.load(std::memory_order_relaxed) && std::memcmp(a + offset, b + offset, count * 4) != 0) {
            same = false;
        }
    });
    return same;
}

}  // namespace

SDL_Renderer* CreateCanvasRenderer(int w, int h) {
    Video& v = GetVideo();
    ResetFrameRecord();
    v.backPixels = NewBuffer(w, h);
    v.visiblePixels = NewBuffer(w, h);
    if (v.backPixels == nullptr || v.visiblePixels == nullptr) {
        ReleaseCanvas();
        return nullptr;
    }
    v.canvas = SDL_CreateRGBSurfaceWithFormatFrom(v.backPixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    v.shown = SDL_CreateRGBSurfaceWithFormatFrom(v.visiblePixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = v.canvas != nullptr && v.shown != nullptr ? SDL_CreateSoftwareRenderer(v.canvas) : nullptr;
    if (renderer == nullptr) {
        ReleaseCanvas();
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(v.shown, SDL_BLENDMODE_NONE);
    return renderer;
}

void ReleaseCanvas() {
    Video& v = GetVideo();
    shown = Shown{};
    ResetFrameRecord();
    DropDirectDraws();
    if (v.canvas != nullptr) SDL_FreeSurface(v.canvas);
    if (v.shown != nullptr) SDL_FreeSurface(v.shown);
    std::free(v.backPixels);
    std::free(v.visiblePixels);
    v.canvas = nullptr;
    v.shown = nullptr;
    v.backPixels = nullptr;
    v.visiblePixels = nullptr;
}

bool HasCanvas() { return GetVideo().canvas != nullptr; }

SDL_TextureAccess PictureTextureAccess() {
    return HasCanvas() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
}

void PointCanvasAtTarget() {
    Video& v = GetVideo();
    if (v.canvas == nullptr) return;
    SDL_RenderFlush(v.renderer);
    v.canvas->pixels = v.target == VisibleBufferTarget ? v.visiblePixels : v.backPixels;
}

void SwapCanvasBuffers() {
    Video& v = GetVideo();
    FlushDirectDraws();
    SDL_RenderFlush(v.renderer);
    std::swap(v.backPixels, v.visiblePixels);
    v.shown->pixels = v.visiblePixels;
    PointCanvasAtTarget();
}

bool LastShowSkipped() { return shown.lastSkipped; }

bool StageCanvasPixels(std::uint32_t* pixels, const std::uint32_t* shownBefore, const RowSpan* changed) {
    Video& v = GetVideo();
    FlushDirectDraws();
    SDL_RenderFlush(v.renderer);
    SDL_Surface* window = SDL_GetWindowSurface(v.window);
    shown.lastSkipped = false;
    shown.staged = Staged::Nothing;
    if (window == nullptr) {
        shown = Shown{};
        return false;
    }
    const bool windowHolds = shownBefore != nullptr && shownBefore == shown.pixels && window == shown.surface &&
                             shown.skipped < kMostSkipped;
    // An unchanged frame is already on the window: copying it again would change nothing.
    if (windowHolds &&
        (changed != nullptr ? changed->first >= changed->end : SameFrame(pixels, shownBefore, v.width, v.height))) {
        ++shown.skipped;
        shown.pixels = pixels;
        shown.lastSkipped = true;
        return true;
    }
    Uint32 format = window->format->format;
    bool sameSize = window->w == v.width && window->h == v.height;
    bool rowsAsTheyAre = sameSize && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888);
    // The window shows the frame before and only some rows changed: only they are copied.
    SDL_Rect rows{0, 0, v.width, v.height};
    bool part = windowHolds && changed != nullptr && rowsAsTheyAre;
    if (part) {
        rows.y = std::clamp(changed->first, 0, v.height);
        rows.h = std::clamp(changed->end, rows.y, v.height) - rows.y;
        ++shown.skipped;
    } else {
        shown.skipped = 0;
    }
    shown.pixels = pixels;
    shown.surface = window;
    v.shown->pixels = pixels;
    if (rowsAsTheyAre) {
        // The window ignores the alpha byte: rows are copied as they are, in bands over the
        // kit's threads, as the copy of a whole frame takes as long as drawing most of it.
        SDL_LockSurface(window);
        auto* to = static_cast<Uint8*>(window->pixels);
        const int pitch = window->pitch;
        const std::size_t rowBytes = static_cast<std::size_t>(v.width) * 4;
        const int top = rows.y;
        ForRowBands(rows.h, static_cast<std::size_t>(v.width), [&](int first, int end) {
            for (int y = top + first; y < top + end; ++y) {
                std::memcpy(to + static_cast<std::size_t>(y) * pitch, pixels + static_cast<std::size_t>(y) * v.width,
                            rowBytes);
            }
        });
        SDL_UnlockSurface(window);
    } else if (sameSize) {
        SDL_BlitSurface(v.shown, nullptr, window, nullptr);
    } else {
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        SDL_Rect fitted = Fitted(v.width, v.height, window->w, window->h);
        SDL_BlitScaled(v.shown, nullptr, window, &fitted);
    }
    v.shown->pixels = v.visiblePixels;
    shown.staged = part ? Staged::Rows : Staged::Whole;
    shown.stagedRows = rows;
    return true;
}

bool ShowStagedPixels() {
    Video& v = GetVideo();
    const Staged staged = shown.staged;
    shown.staged = Staged::Nothing;
    if (staged == Staged::Rows) return SDL_UpdateWindowSurfaceRects(v.window, &shown.stagedRows, 1) == 0;
    if (staged == Staged::Whole) return SDL_UpdateWindowSurface(v.window) == 0;
    return true;
}

bool ShowCanvasPixels(std::uint32_t* pixels, const std::uint32_t* shownBefore, const RowSpan* changed) {
    if (!StageCanvasPixels(pixels, shownBefore, changed)) return false;
    return ShowStagedPixels();
}

std::uint32_t* CurrentTargetPixels(int* pitch) {
    Video& v = GetVideo();
    if (v.canvas == nullptr || SDL_GetRenderTarget(v.renderer) != nullptr) return nullptr;
    SDL_RenderFlush(v.renderer);
    *pitch = v.width;
    return static_cast<std::uint32_t*>(v.canvas->pixels);
}

std::uint32_t* TargetPixels(int* pitch) {
    std::uint32_t* pixels = CurrentTargetPixels(pitch);
    if (pixels != nullptr) FlushDirectDraws();
    return pixels;
}

SDL_Texture* ScratchTarget(int w, int h) {
    Video& v = GetVideo();
    int tw = 0;
    int th = 0;
    if (v.scratch != nullptr) SDL_QueryTexture(v.scratch, nullptr, nullptr, &tw, &th);
    if (tw >= w && th >= h) return v.scratch;
    DestroyTexture(v.scratch);
    v.scratch = SDL_CreateTexture(v.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(w, tw),
                                  std::max(h, th));
    return v.scratch;
}

}  // namespace kit
