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

// Copies the fan of triangles around `indices[0]` onto the current target unblended, with
// nearest sampling and no modulation, as the renderer's own geometry draw does; false (nothing
// drawn) where BlendGeometryInSoftware would be, or for smooth sampling or vertex colours
// other than white.
bool CopyGeometryInSoftware(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount);

// Whether four corners, in order, fold: a concave corner or edges that cross. SDL's software
// geometry reads outside the texture for such quads; a quad that only lies on a line or on a
// point does not fold.
bool CornersFold(const int x[4], const int y[4]);

// Forgets the kit's maps of where quads sample their pictures, and the textures they were made
// with, which went with the renderer.
void ForgetTexelMaps();

// Forgets what was kept of draws from `texture`, whose pixels change; null: of every texture.
void ForgetSamplesOf(SDL_Texture* texture);

// Puts everything kept back as at start (the kit shuts down).
void ResetGeometryBlend();

}  // namespace kit
