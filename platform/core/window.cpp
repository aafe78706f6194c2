// Window, start-up settings and message pump on SDL2.
#include <SDL.h>

#include <string>

#include "platform/core/clock.h"
#include "platform/core/core_state.h"
#include "platform/core/instance_lock.h"
#include "platform/core/kit_state.h"
#include "platform/core/log_lines.h"
#include "platform/core/renderer_choice.h"
#include "platform/core/subsystems.h"
#include "platform/core/test_switches.h"
#include "platform/core/window_gone.h"
#include "platform/kit.h"
#include "platform/render/canvas.h"
#include "platform/render/direct_blit.h"
#include "platform/render/geometry_blend.h"
#include "platform/render/texture_write.h"

namespace kit {
namespace {
CoreState& Core() { return GetCoreState(); }
}  // namespace

CoreState& GetCoreState() {
    // Allocated once and never deleted, so no static destructor takes it from threads still
    // reading the clock or log at exit.
    static CoreState* state = new CoreState;
    return *state;
}

// Only the platform's life and window watch go back to their start; the settings, video, clock and
// log are left, and instanceLockFd is reset by ReleaseInstanceLock earlier in TearDown.
void ResetCoreState() {
    CoreState& c = Core();
    c.up = false;
    c.quit = false;
    c.active = true;
    c.pumps = 0;
    c.windowGone = false;
    c.watchedWindow = 0;
}

Settings& GetSettings() { return Core().settings; }
Video& GetVideo() { return Core().video; }

bool IsUp() { return Core().up; }
bool QuitRequested() { return Core().quit; }

void PollEvents() {
    SDL_Event event;
    bool exposed = false;
    // Drains every pending event; the exposed flag gathers any number of exposures into one redraw
    // below.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            Core().quit = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Core().active = false;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Core().active = true;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) Core().quit = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
        }
    }
    // The quit check makes the log line appear once, not on every later pump.
    if (WindowGone() && !Core().quit) {
        Log("The window was destroyed from outside; ending as for a close");
        Core().quit = true;
    }
    // An inactive window draws no frames, so whatever was dragged across it would stay there.
    if (exposed && Core().up) ShowVisibleBuffer();
}

void WaitWhileInactive() {
    // The active flag follows the events read once per frame by the message pump; polling here
    // would cost a round of event reading on every draw call.
    if (!Core().up || GetSettings().runWhileInactive || Core().active || Core().quit) return;
    // The clock stops first and restarts last, so no time of the wait reaches the play position.
    StopClock();
    AudioSetPaused(true);
    MoviesSetPaused(true);
    while (!Core().active && !Core().quit) {
        // The 100 ms timeout keeps the loop checking the flags even when no event arrives.
        SDL_WaitEventTimeout(nullptr, 100);
        PollEvents();
    }
    MoviesSetPaused(false);
    AudioSetPaused(false);
    RestartClock();
}

void BindCurrentTarget() {
    Video& v = GetVideo();
    if (v.renderer == nullptr) return;
    // Runs while the old target is still bound, before the switch below.
    FlushDirectDraws();
    SDL_SetRenderTarget(v.renderer, v.target == VisibleBufferTarget ? v.visible : v.backBuffer);
    PointCanvasAtTarget();
}

namespace {
void TearDown() {
    Video& v = GetVideo();
    // Movies and sounds go before the audio output stops; textures and renderer before the window;
    // SDL_Quit after every SDL object. Each pointer is checked, so a start-up that failed half-way
    // is torn down the same way.
    MoviesReleaseAll();
    SoundsReleaseAll();
    AudioStop();
    FontsReleaseAll();
    ImagesReleaseAll();
    if (v.backBuffer != nullptr) SDL_DestroyTexture(v.backBuffer);
    if (v.visible != nullptr) SDL_DestroyTexture(v.visible);
    DestroyTexture(v.scratch);
    if (v.renderer != nullptr) SDL_DestroyRenderer(v.renderer);
    ReleaseCanvas();
    ResetDirectBlits();
    ResetGeometryBlend();
    ResetPresentState();
    if (v.window != nullptr) SDL_DestroyWindow(v.window);
    UnwatchWindowGone();
    // Nulls every pointer, so a later start-up finds no window, renderer or buffers.
    v = Video{};
    SDL_Quit();
    ReleaseInstanceLock();
    // What is left of this run goes too: a next start-up begins as the first one did.
    ResetMovieState();
    ResetSoundState();
    ResetFontState();
    ResetTextState();
    ResetFilesState();
    ResetCoreState();
}

// SDL falls back to a driver that shows nothing when there is no display; that is fine only
// when the environment asked for it (tests, a headless run).
bool RealDisplayOrAskedFor() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (current == nullptr) return false;
    // A real driver passes at once; only the offscreen and dummy drivers must be named in the
    // hint.
    if (SDL_strcasecmp(current, "offscreen") != 0 && SDL_strcasecmp(current, "dummy") != 0) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr) return false;
    std::string list = asked;
    std::size_t start = 0;
    // Walks the comma-separated list, e.g. "x11,offscreen" with current driver "offscreen" matches
    // on the second item.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), current) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Full screen always shows the whole frame: in the configured display mode where the display
// can take it, otherwise over the desktop with the frame scaled to fit (black bars where the
// aspect differs). The renderer's logical size does the scaling; the buffers keep their size.
void EnterFullScreen(SDL_Window* window, int w, int h, int refreshRate) {
    // Cleared so that SDL_GetError below reports only this attempt's failure.
    SDL_ClearError();
    SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, w, h, refreshRate, nullptr};
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    // The closest mode must match the size exactly; only the refresh rate may differ.
    if (display >= 0 && SDL_GetClosestDisplayMode(display, &want, &mode) != nullptr && mode.w == w && mode.h == h &&
        SDL_SetWindowDisplayMode(window, &mode) == 0 && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
        int shownW = 0;
        int shownH = 0;
        SDL_GetWindowSize(window, &shownW, &shownH);
        // The window size is checked as well, as a mode can be accepted yet the window end up
        // another size.
        if (shownW == w && shownH == h) {
            Log("Full screen in display mode %dx%d@%d", mode.w, mode.h, mode.refresh_rate);
            return;
        }
    }
    // Captured before the desktop attempt can overwrite SDL's error.
    const char* why = SDL_GetError();
    std::string reason = (why != nullptr && *why != '\0') ? why : "the display does not offer it";
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log("Full screen could not be set (%s); showing a window", SDL_GetError());
        // Both attempts failed: back to a window.
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_DisplayMode desktop{};
    if (display >= 0) SDL_GetDesktopDisplayMode(display, &desktop);
    Log("Display mode %dx%d not available (%s): full screen covers the %dx%d desktop, the frame scaled to fit", w, h,
        reason.c_str(), desktop.w, desktop.h);
}

SDL_Texture* MakeTarget(SDL_Renderer* renderer, int w, int h) {
    // No blending, so copying this buffer replaces pixels; it is cleared to opaque black, and the
    // renderer is left pointed at it until BindCurrentTarget.
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (t == nullptr) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, t);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return t;
}
}  // namespace

}  // namespace kit

using kit::GetSettings;
using kit::GetVideo;

// These setters only store settings, read by the next InitializePlatform; the window mode, title
// and vsync setters also act at once while the platform is up.
int SetLogFileEnabled(int enabled) {
    GetSettings().logFile = enabled != 0;
    return 0;
}
int SetRunWhileInactive(int enabled) {
    GetSettings().runWhileInactive = enabled != 0;
    return 0;
}
int ChangeWindowMode(int windowed) {
    kit::Settings& s = GetSettings();
    s.windowed = windowed != 0;
    if (kit::Core().up) {
        kit::Video& v = GetVideo();
        if (s.windowed) {
            SDL_SetWindowFullscreen(v.window, 0);
        } else {
            kit::EnterFullScreen(v.window, v.width, v.height, s.refreshRate);
        }
    }
    return 0;
}
int SetWindowTitle(const char* title) {
    GetSettings().title = title ? title : "";
    if (kit::Core().up) SDL_SetWindowTitle(GetVideo().window, GetSettings().title.c_str());
    return 0;
}
// A size of 0 or less stays stored; InitializePlatform then uses 640x360.
int ConfigureDisplayMode(int width, int height, int colorBits, int refreshRate) {
    kit::Settings& s = GetSettings();
    s.width = width;
    s.height = height;
    s.colorBits = colorBits;
    s.refreshRate = refreshRate;
    if (width <= 0 || height <= 0) return -1;
    if (colorBits != 8 && colorBits != 16 && colorBits != 24 && colorBits != 32) return -1;
    return 0;
}
int SetPresentVSync(int enabled) {
    GetSettings().vsync = enabled != 0;
    if (kit::Core().up) SDL_RenderSetVSync(GetVideo().renderer, enabled ? 1 : 0);
    return 0;
}
int SetColorKeyOnLoad(int enabled) {
    GetSettings().colorKey = enabled != 0;
    return 0;
}
int SetAllowSecondInstance(int allow) {
    GetSettings().allowSecondInstance = allow != 0;
    return 0;
}
int SetWindowClassName(const char* name) {
    GetSettings().className = name ? name : "";
    return 0;
}

int InitializePlatform() {
    if (kit::Core().up) return 0;
    kit::Settings& s = GetSettings();
    // The lock comes before StartLogFile, so a refused second start never touches the running
    // instance's "Log.txt"; an empty class name locks as "kit".
    if (!s.allowSecondInstance && !kit::AcquireInstanceLock(s.className.empty() ? "kit" : s.className)) {
        return -1;
    }
    kit::StartLogFile();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        kit::Log("Video could not start: %s", SDL_GetError());
        // SDL did not start, so the lock is all there is to undo.
        kit::ReleaseInstanceLock();
        return -1;
    }
    if (!kit::RealDisplayOrAskedFor()) {
        kit::Log(
            "No display to open a window on (SDL fell back to its %s video driver); "
            "set SDL_VIDEODRIVER=offscreen to run without one",
            SDL_GetCurrentVideoDriver());
        // Each failure from here tears down everything made so far.
        kit::TearDown();
        return -1;
    }
    int w = s.width;
    int h = s.height;
    if (w <= 0 || h <= 0) {
        kit::Log("Window size %dx%d refused; using 640x360", w, h);
        w = 640;
        h = 360;
    }
    kit::Video& v = GetVideo();
    v.window =
        SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (v.window == nullptr) {
        kit::Log("Window could not be created: %s", SDL_GetError());
        kit::TearDown();
        return -1;
    }
    // Watched as soon as it exists, so a window destroyed from outside is noticed by PollEvents.
    kit::WatchWindowGone(v.window);
    if (!s.windowed) kit::EnterFullScreen(v.window, w, h, s.refreshRate);
    Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    v.renderer = kit::CreateFastestRenderer(v.window, rflags, w, h);
    if (v.renderer == nullptr) {
        kit::Log("Renderer could not be created: %s", SDL_GetError());
        kit::TearDown();
        return -1;
    }
    v.width = w;
    v.height = h;
    // With the canvas (software renderer) the kit's own buffers stand in for the two target
    // textures.
    if (!kit::HasCanvas()) {
        // Whatever size the window ends up with, the frame is shown whole and keeps its aspect.
        SDL_RenderSetLogicalSize(v.renderer, w, h);
        v.backBuffer = kit::MakeTarget(v.renderer, w, h);
        v.visible = kit::MakeTarget(v.renderer, w, h);
        if (v.backBuffer == nullptr || v.visible == nullptr) {
            kit::Log("Frame buffers could not be created: %s", SDL_GetError());
            kit::TearDown();
            return -1;
        }
    }
    // Drawing starts on the back buffer.
    v.target = BackBufferTarget;
    kit::BindCurrentTarget();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(v.renderer, &info);
    v.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    kit::Log("Video driver %s, renderer %s, window %dx%d%s, vsync %s", SDL_GetCurrentVideoDriver(), info.name, w, h,
             s.windowed ? "" : " full screen", s.vsync ? "on" : "off");
    // Set only after every step succeeded; quit, active and pumps restart for a second start-up.
    kit::Core().up = true;
    kit::Core().quit = false;
    kit::Core().active = true;
    kit::Core().pumps = 0;
    // Started last; without an audio device sound runs silently and start-up still succeeds.
    kit::AudioStart();
    return 0;
}

// Windowed asks for the usable bounds of display 0 (without panels), full screen for its desktop
// mode; -1 leaves the outputs untouched, as under the offscreen or dummy drivers.
int QueryDisplaySize(int windowed, int* width, int* height) {
    if (width == nullptr || height == nullptr) return -1;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    int rc = -1;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The offscreen and dummy drivers show nothing: no size is too large for them.
    if (driver != nullptr && SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0) {
        SDL_Rect usable{};
        SDL_DisplayMode desktop{};
        if (windowed != 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            *width = usable.w;
            *height = usable.h;
            rc = 0;
        } else if (windowed == 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            *width = desktop.w;
            *height = desktop.h;
            rc = 0;
        }
    }
    // Video stays up for the window that follows: an X server with no other client resets when
    // the last one leaves, and a connection made during the reset fails.
    return rc;
}

int PumpWindowMessages() {
    // -1 while down, otherwise 1 once quitting and 0 to go on.
    if (!kit::Core().up) return -1;
    kit::PollEvents();
    ++kit::Core().pumps;
    int maxFrames = kit::GetTestSwitches().maxFrames;
    // For example SORVIK_MAX_FRAMES=3 makes the third pump return 1.
    if (maxFrames > 0 && kit::Core().pumps >= maxFrames) kit::Core().quit = true;
    return kit::Core().quit ? 1 : 0;
}

int ShutdownPlatform() {
    if (!kit::Core().up) return -1;
    kit::TearDown();
    // Logged after the teardown and before CloseLog, so it is the file's last line; the log state
    // survives TearDown.
    kit::Log("Kit shut down");
    kit::CloseLog();
    return 0;
}
