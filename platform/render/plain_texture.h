// A texture drawn plainly for a while: no blending, full alpha; its own settings come back
// when this goes.
#pragma once

#include <SDL.h>

namespace kit {

class PlainTexture {
public:
    explicit PlainTexture(SDL_Texture* texture) : texture_(texture) {
        SDL_GetTextureBlendMode(texture_, &blend_);
        SDL_GetTextureAlphaMod(texture_, &alpha_);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(texture_, 255);
    }
    ~PlainTexture() {
        SDL_SetTextureBlendMode(texture_, blend_);
        SDL_SetTextureAlphaMod(texture_, alpha_);
    }
    PlainTexture(const PlainTexture&) = delete;
    PlainTexture& operator=(const PlainTexture&) = delete;

private:
    SDL_Texture* texture_;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
    Uint8 alpha_ = 255;
};

}  // namespace kit
