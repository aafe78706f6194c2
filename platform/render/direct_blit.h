// Pictures drawn at their own size on the software renderer's canvas: the kit copies or
// blends them itself, row by row, with the same arithmetic as SDL's blits but several times
// faster, and over several threads for large areas.
#pragma once

#include <SDL.h>

namespace kit {

// Draws `source` of the texture at `target` (the same size), blended or copied, with `alpha`
// as the opacity over the picture's own alpha. False when the kit cannot do it here (no
// canvas, a texture it cannot read): the caller then leaves the draw to SDL.
bool BlitUnscaled(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target, bool blend, Uint8 alpha);

// For tests: with false, every draw goes through SDL as before; and how many draws the kit
// has done itself so far.
void SetDirectBlits(bool enabled);
long DirectBlitsDone();

}  // namespace kit
