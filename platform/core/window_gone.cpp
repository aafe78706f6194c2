#include "platform/core/window_gone.h"

#include <SDL_syswm.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include "platform/core/core_state.h"
#include "platform/core/kit_state.h"

namespace kit {
namespace {
std::atomic<bool>& Gone() { return GetCoreState().windowGone; }

#if defined(SDL_VIDEO_DRIVER_X11)
std::atomic<unsigned long>& Watched() { return GetCoreState().watchedWindow; }

// Xlib's side of the watch, in Xlib's types. Kept across a shut-down: the handler is installed
// once per process, after SDL's own, and its place in Xlib's chain does not change.
struct XlibWatch {
    Display* connection = nullptr;  // SDL's own, while a window is watched
    XErrorHandler previous = nullptr;
    bool installed = false;
};
XlibWatch xlib;

// Xlib calls this for every error reply. An error about the watched window means it is gone:
// the frame loop is told to end; everything else goes to the handler that was there before.
int OnXError(Display* display, XErrorEvent* error) {
    const unsigned long window = Watched().load();
    if (window != 0 && error->resourceid == window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)) {
        Gone() = true;
        return 0;
    }
    // After it is gone, the kit only winds down: calls about its leftovers (its GC, its shared
    // memory image) fail too, and none of them matters any more.
    if (Gone().load()) return 0;
    return xlib.previous != nullptr ? xlib.previous(display, error) : 0;
}
#endif
}  // namespace

void WatchWindowGone(SDL_Window* window) {
    Gone() = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Watched() = static_cast<unsigned long>(info.info.x11.window);
    xlib.connection = info.info.x11.display;
    if (!xlib.installed) {
        // Installed after SDL's own, so that errors not ours still reach SDL's handler.
        xlib.previous = XSetErrorHandler(OnXError);
        xlib.installed = true;
    }
#endif
}

bool WindowGone() { return Gone().load(); }

void UnwatchWindowGone() {
#if defined(SDL_VIDEO_DRIVER_X11)
    // The errors of destroying what was left of a gone window are still on their way: they must
    // reach this handler before SDL puts back X's default one, which would end the process.
    if (Gone().load() && xlib.connection != nullptr) XSync(xlib.connection, False);
    Watched() = 0;
    xlib.connection = nullptr;
#endif
}

}  // namespace kit
