// With SDL's software renderer the frame is drawn on memory the kit owns: the renderer draws
// on a surface over it, and the kit can read and write the same pixels itself. The back and
// visible buffers trade places by pointer, and present copies the visible one to the window.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kit {

// A software renderer drawing on two new w x h buffers, both opaque black; null on failure.
SDL_Renderer* CreateCanvasRenderer(int w, int h);
void ReleaseCanvas();
bool HasCanvas();

// Points the renderer at the current target's buffer, once what SDL has queued is drawn.
void PointCanvasAtTarget();
void SwapCanvasBuffers();

// Copies the buffer to the window's surface, scaled to fit with black bars when the window
// has another size, and shows it. With `shownBefore`, the buffer that was shown last, the copy
// is skipped when the window still holds those pixels and they equal the new ones, except for
// one frame in a while, which is shown whatever happened to the window meanwhile.
// With `changed`, the caller knows that only those rows, [first, end), may differ from
// `shownBefore`: only they are compared and copied.
struct RowSpan {
    int first = 0;
    int end = 0;
};
bool ShowCanvasPixels(std::uint32_t* pixels, const std::uint32_t* shownBefore = nullptr,
                      const RowSpan* changed = nullptr);
// ShowCanvasPixels in two steps: the copy into the window's surface, and showing the window.
// Presenting waits for the refresh between them, so that the copy's time does not delay the
// frame past the refresh it was waited for.
bool StageCanvasPixels(std::uint32_t* pixels, const std::uint32_t* shownBefore = nullptr,
                       const RowSpan* changed = nullptr);
bool ShowStagedPixels();
// Whether the last call skipped the copy; for tests.
bool LastShowSkipped();

// How pictures' textures are made: with a canvas they are streaming, which lets the kit lock
// them to read their pixels (the software renderer hands out its own memory).
SDL_TextureAccess PictureTextureAccess();

// The current target's pixels, rows `*pitch` pixels apart, with everything asked of SDL and
// of the kit's own draws already in them; null without a canvas or while a scratch texture
// is the target.
std::uint32_t* TargetPixels(int* pitch);
// The same buffer, leaving the kit's queued draws queued.
std::uint32_t* CurrentTargetPixels(int* pitch);

// A target texture at least w x h for drawing in steps, kept between uses; null on failure.
SDL_Texture* ScratchTarget(int w, int h);

}  // namespace kit
