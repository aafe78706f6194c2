// Picking the renderer that draws fastest on this machine.
#pragma once

#include <SDL.h>

namespace kit {

// A hardware renderer where there is a GPU; SDL's software renderer where OpenGL would only
// be Mesa's software rasteriser, which is slower at the same work. A renderer named in
// SDL_RENDER_DRIVER is taken as asked. The software renderer draws on the kit's own w x h
// buffers (render/canvas.h). Logs which was chosen and why; null on failure.
SDL_Renderer* CreateFastestRenderer(SDL_Window* window, Uint32 flags, int w, int h);

}  // namespace kit
