// Render targets, clearing and presenting: the back buffer is drawn on, PresentFrame shows it
// and it becomes the visible buffer that screenshots read. The two buffers trade places at
// each present instead of copying one into the other: a frame starts by clearing the back
// buffer, so what it held before does not matter. With the software renderer the buffers are
// the kit's own memory (canvas.h); otherwise they are target textures.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"
#include "platform/core/test_switches.h"
#include "platform/image/decode_pool.h"
#include "platform/kit.h"
#include "platform/render/canvas.h"
#include "platform/render/direct_blit.h"
#include "platform/render/frame_record.h"
#include "platform/render/refresh_pacer.h"

namespace {

// What presenting keeps from one frame to the next.
struct PresentState {
    int savedFrames = 0;  // the number of the next frame saved for a test
    int loggedHz = 0;     // the refresh rate last named in the log
    kit::RefreshPacer pacer;
};
PresentState present;

void WaitForRefresh();

// The copy covers the whole window, so the window needs no clearing first, unless a logical
// size leaves bars beside the picture.
// `shownBefore`: the canvas buffer that held the frame shown last, when the frame may be
// unchanged.
// `changed`: the rows that may differ from it, when they are known.
// `paced`: a present, spaced from the last one when the display is not waited for. The frame
// is copied to the window's surface before the wait, so that only showing it is left after.
void ShowTexture(SDL_Texture* texture, const std::uint32_t* shownBefore = nullptr,
                 const kit::RowSpan* changed = nullptr, bool paced = false) {
    kit::Video& v = kit::GetVideo();
    if (kit::HasCanvas()) {
        kit::StageCanvasPixels(v.visiblePixels, shownBefore, changed);
        if (paced) WaitForRefresh();
        kit::ShowStagedPixels();
        return;
    }
    SDL_SetRenderTarget(v.renderer, nullptr);
    int logicalW = 0;
    SDL_RenderGetLogicalSize(v.renderer, &logicalW, nullptr);
    if (logicalW != 0) {
        SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
        SDL_RenderClear(v.renderer);
    }
    SDL_RenderCopy(v.renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(v.renderer);
}

void SaveFrameForTest(SDL_Texture* texture) {
    const std::string& dir = kit::GetTestSwitches().saveFramesDir;
    if (dir.empty()) return;
    kit::Video& v = kit::GetVideo();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, v.width, v.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    bool read = false;
    if (kit::HasCanvas()) {
        read = SDL_BlitSurface(v.shown, nullptr, surface, nullptr) == 0;
    } else {
        SDL_SetRenderTarget(v.renderer, texture);
        read =
            SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
    }
    if (read) {
        char path[1024];
        std::snprintf(path, sizeof path, "%s/frame_%05d.bmp", dir.c_str(), present.savedFrames);
        SDL_SaveBMP(surface, path);
    }
    ++present.savedFrames;
    SDL_FreeSurface(surface);
}

// With vsync on and the frame shown through the window's surface, which never waits for the
// display, waits out the rest of the refresh. A fixed test clock needs no waiting.
void WaitForRefresh() {
    kit::Video& v = kit::GetVideo();
    if (!kit::GetSettings().vsync || !kit::HasCanvas() || kit::GetTestSwitches().frameMs > 0) return;
    SDL_DisplayMode mode{};
    int hz = SDL_GetWindowDisplayMode(v.window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
             : kit::GetSettings().refreshRate > 0                                    ? kit::GetSettings().refreshRate
                                                                                     : 60;
    if (present.loggedHz != hz) {
        kit::Log("Vsync: the window's surface is shown at once, so frames are spaced to %d Hz", hz);
    }
    present.loggedHz = hz;
    const double now = kit::SteadyMs();
    const double due = present.pacer.DueMs(now, 1000.0 / hz);
    if (due > now) kit::WaitUntilSteadyMs(due);
}

}  // namespace

namespace kit {

void ResetPresentState() { present = PresentState{}; }

void ShowVisibleBuffer() {
    if (!IsUp()) return;
    ShowTexture(GetVideo().visible);
    BindCurrentTarget();
}

}  // namespace kit

int SelectRenderTarget(int target) {
    if (target != BackBufferTarget && target != VisibleBufferTarget) return -1;
    kit::WaitWhileInactive();
    kit::Video& v = kit::GetVideo();
    int previous = v.target;
    // Drawing on the visible buffer changes the frame on show.
    if (target != previous) kit::FrameNotRecorded();
    v.target = target;
    if (!kit::IsUp()) return 0;
    // Leaving the visible buffer shows it once more, as a present would.
    if (previous == VisibleBufferTarget && target == BackBufferTarget) ShowTexture(v.visible);
    kit::BindCurrentTarget();
    return 0;
}

int ClearRenderTarget(const KitRect* area) {
    kit::WaitWhileInactive();
    if (!kit::IsUp()) return -1;
    kit::DrawCall call;
    call.kind = kit::DrawCall::Kind::Clear;
    call.flag = area == nullptr ? 1 : 0;
    if (area != nullptr) {
        call.count = 4;
        call.xy[0] = area->left;
        call.xy[1] = area->top;
        call.xy[2] = area->right;
        call.xy[3] = area->bottom;
    }
    return kit::Recorded(call, kit::ClearNow);
}

int kit::ClearNow(const DrawCall& call) {
    kit::Video& v = kit::GetVideo();
    SDL_Rect whole{0, 0, v.width, v.height};
    SDL_Rect r =
        call.flag == 1 ? whole : SDL_Rect{call.xy[0], call.xy[1], call.xy[2] - call.xy[0], call.xy[3] - call.xy[1]};
    if (r.w > 0 && r.h > 0 && kit::FillUnblended(r, 0xFF000000u)) return 0;
    kit::BindCurrentTarget();
    SDL_SetRenderDrawBlendMode(v.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    if (call.flag == 1) {
        SDL_RenderClear(v.renderer);
    } else {
        SDL_RenderFillRect(v.renderer, &r);
    }
    return 0;
}

int PresentFrame() {
    kit::WaitWhileInactive();
    if (!kit::IsUp()) return -1;
    kit::Video& v = kit::GetVideo();
    kit::RowSpan changed;
    if (kit::PresentRecordedFrame(&changed.first, &changed.end)) {
        // Drawn exactly as the frame on show: the buffers stay as they are.
        SaveFrameForTest(v.visible);
        ShowTexture(v.visible, v.visiblePixels, &changed, true);
        kit::CountPresentedFrame();
        kit::ImagesFrameDone();
        kit::BindCurrentTarget();
        return 0;
    }
    const std::uint32_t* shownBefore = nullptr;
    if (v.target != VisibleBufferTarget) {
        std::swap(v.backBuffer, v.visible);
        if (kit::HasCanvas()) kit::SwapCanvasBuffers();
        // The buffer that was shown last, untouched since: the new frame was drawn on the other.
        shownBefore = v.backPixels;
    }
    SaveFrameForTest(v.visible);
    // Rows known only for a frame drawn from its own draws on the back buffer.
    const bool rowsKnown = shownBefore != nullptr && changed.end - changed.first < v.height;
    ShowTexture(v.visible, shownBefore, rowsKnown ? &changed : nullptr, true);
    kit::CountPresentedFrame();
    kit::ImagesFrameDone();
    kit::BindCurrentTarget();
    return 0;
}
