#include "platform/core/window_gone.h"

#include <SDL_syswm.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include "platform/core/kit_state.h"

namespace kit {
namespace {
std::atomic<bool> gone{false};

#if defined(SDL_VIDEO_DRIVER_X11)
std::atomic<unsigned long> watched{0};  // the X window; 0 while none is watched
Display* connection = nullptr;          // SDL's own
XErrorHandler previous = nullptr;
bool installed = false;

// Xlib calls this for every error reply. An error about the watched window means it is gone:
// the frame loop is told to end; everything else goes to the handler that was there before.
int OnXError(Display* display, XErrorEvent* error) {
    const unsigned long window = watched.load();
    if (window != 0 && error->resourceid == window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)) {
        gone = true;
        return 0;
    }
    // After it is gone, the kit only winds down: calls about its leftovers (its GC, its shared
    // memory image) fail too, and none of them matters any more.
    if (gone.load()) return 0;
    return previous != nullptr ? previous(display, error) : 0;
}
#endif
}  // namespace

void WatchWindowGone(SDL_Window* window) {
    gone = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = static_cast<unsigned long>(info.info.x11.window);
    connection = info.info.x11.display;
    if (!installed) {
        // Installed after SDL's own, so that errors not ours still reach SDL's handler.
        previous = XSetErrorHandler(OnXError);
        installed = true;
    }
#endif
}

bool WindowGone() { return gone.load(); }

void UnwatchWindowGone() {
#if defined(SDL_VIDEO_DRIVER_X11)
    // The errors of destroying what was left of a gone window are still on their way: they must
    // reach this handler before SDL puts back X's default one, which would end the process.
    if (gone.load() && connection != nullptr) XSync(connection, False);
    watched = 0;
    connection = nullptr;
#endif
}

}  // namespace kit
