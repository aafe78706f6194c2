/*
 * Gives tests a second X connection that destroys a window from outside the program under test.
 * DestroyWindowNamed opens its own display connection and polls FindWindow in 50 ms steps until a
 * top-level title matches or the wait runs out. It then destroys that window and syncs, so the
 * request reaches the server before the connection closes.
 */
#include "tests/support/x_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace x_client {
namespace {

Window FindWindow(Display* x, const std::string& name) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // A failed XQueryTree returns 0, the same as no match; only the root's direct children are
    // searched, so a title on a nested window is not seen.
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XTextProperty text{};
        if (XGetWMName(x, children[i], &text) != 0 && text.value != nullptr) {
            const std::string title(reinterpret_cast<const char*>(text.value), text.nitems);
            if (title.find(name) != std::string::npos) found = children[i];
        }
        if (text.value != nullptr) XFree(text.value);
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

bool DestroyWindowNamed(const std::string& display, const std::string& name, int waitMs) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return false;
    Window window = 0;
    // waited counts sleeps, not real time: waitMs 120 probes at 0, 50, 100 and 150 and stops after
    // the fourth probe; waitMs 0 probes once.
    for (int waited = 0; window == 0; waited += 50) {
        window = FindWindow(d, name);
        if (window != 0 || waited >= waitMs) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (window != 0) {
        XDestroyWindow(d, window);
        XSync(d, False);
    }
    XCloseDisplay(d);
    return window != 0;
}

}  // namespace x_client
