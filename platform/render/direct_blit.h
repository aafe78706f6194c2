// Pictures drawn at their own size, and opaque fills, on the software renderer's canvas: the
// kit does them itself with the same arithmetic as SDL's blits. They are queued and drawn
// together, band by band over several threads, so each band of rows stays in the cache while
// every layer is laid on it; anything else that touches the pixels draws the queue first.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kit {

// Queues `source` of the texture at `target` (the same size), blended or copied, with
// `alpha` as the opacity over the picture's own alpha. False when the kit cannot do it here
// (no canvas, a texture it cannot read): the caller then leaves the draw to SDL.
bool BlitUnscaled(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target, bool blend, Uint8 alpha);

// Queues an opaque fill of `area` (clipped to the target) with 0xAARRGGBB; false without a
// canvas.
bool FillUnblended(const SDL_Rect& area, std::uint32_t argb);

// Draws what is queued. Called before SDL draws or reads the target, before the buffers
// trade places, and before a texture a queued draw reads from changes or goes.
void FlushDirectDraws();
// Draws what is queued before the pixels of `texture` change or the texture goes: queued
// draws may read it, and what was kept of draws from it is stale. Only the texture changes of
// render/texture_write.h call it.
void ForgetKeptLayersOf(SDL_Texture* texture);
// Forgets what is queued and kept (the canvas is going).
void DropDirectDraws();
// Puts everything back as at start, the test switches and counts too (the kit shuts down).
void ResetDirectBlits();

// For tests: with false, every draw goes through SDL as before; how many draws the kit has
// queued itself so far; and how many times kept opening layers were laid down again.
void SetDirectBlits(bool enabled);
long DirectBlitsDone();
long ReusedLayers();
// For benchmarks: with false, opening layers are drawn anew every frame, as when a movie
// under them shows a new frame each time.
void SetLayerReuse(bool enabled);

}  // namespace kit
