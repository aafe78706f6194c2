// Blended textured triangles drawn faster on SDL's software renderer, pixel for pixel as it
// draws them itself.
#pragma once

#include <SDL.h>

namespace kit {

// Draws the fan of triangles around `indices[0]` blended onto the current target with the
// texture's alpha scaled by `opacity`; false when this is not SDL's software renderer, or the
// fan reaches off the target or could cover a pixel twice: nothing is drawn then, and the
// renderer's own geometry draw must do it.
bool BlendGeometryInSoftware(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, Uint8 opacity);

// Forgets what was kept of draws from `texture`, whose pixels change; null: of every texture.
void ForgetSamplesOf(SDL_Texture* texture);

}  // namespace kit
