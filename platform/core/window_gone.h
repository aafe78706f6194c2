// A window destroyed from outside (another X client, no window manager to ask first) ends the
// program as a close does, instead of X's default error handler ending the process.
#pragma once

#include <SDL.h>

namespace kit {

// Watches `window` for being destroyed under the kit; call once it exists.
void WatchWindowGone(SDL_Window* window);
// True once the watched window was found gone.
bool WindowGone();
// Stops watching; call once the kit has destroyed the window, before SDL's video ends.
void UnwatchWindowGone();

}  // namespace kit
