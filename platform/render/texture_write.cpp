/*
 * Each change to a texture's pixels, and its destruction, goes through TellCaches first, which
 * drops the kept layers and samples keyed by that texture before SDL touches it. FillNewTexture
 * and a write lock made with justMade skip that step, and read locks never take it. A lock stores
 * a null pointer when SDL_LockTexture fails, and its destructor unlocks only after a lock that
 * succeeded.
 */
#include "platform/render/texture_write.h"

#include "platform/render/direct_blit.h"
#include "platform/render/geometry_blend.h"

namespace kit {
namespace {

// Every caller runs this before the SDL call that changes or frees the pixels, so no cache entry
// keyed by this address outlives the change.
void TellCaches(SDL_Texture* texture) {
    if (texture == nullptr) return;  // SDL refuses it: nothing changes
    ForgetKeptLayersOf(texture);
    ForgetSamplesOf(texture);
}

}  // namespace

int UpdateTexturePixels(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    TellCaches(texture);
    return SDL_UpdateTexture(texture, rect, pixels, pitch);
}

int FillNewTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    return SDL_UpdateTexture(texture, rect, pixels, pitch);
}

void TextureDrawnInto(SDL_Texture* texture) { TellCaches(texture); }

void DestroyTexture(SDL_Texture* texture) {
    if (texture == nullptr) return;
    TellCaches(texture);
    SDL_DestroyTexture(texture);
}

TextureWriteLock::TextureWriteLock(SDL_Texture* texture, const SDL_Rect* rect, bool justMade) : texture_(texture) {
    if (!justMade) TellCaches(texture);
    if (SDL_LockTexture(texture, rect, &pixels_, &pitch_) != 0) pixels_ = nullptr;
}

TextureWriteLock::~TextureWriteLock() {
    if (pixels_ != nullptr) SDL_UnlockTexture(texture_);
}

TextureReadLock::TextureReadLock(SDL_Texture* texture, const SDL_Rect* rect) : texture_(texture) {
    if (SDL_LockTexture(texture, rect, &pixels_, &pitch_) != 0) pixels_ = nullptr;
}

TextureReadLock::~TextureReadLock() {
    if (pixels_ != nullptr) SDL_UnlockTexture(texture_);
}

}  // namespace kit
