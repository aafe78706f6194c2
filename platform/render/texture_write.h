// The one way the kit changes a texture's pixels or ends a texture. The kit keeps what it drew
// from textures (kept opening layers, kept quad samples) and tells a texture's memory from
// another's by its address; every change here tells those caches first, so that no caller can
// forget to and a new texture at a dead one's address never shows the dead one's pixels.
// Reading a texture's pixels is a lock of its own kind, which leaves the caches alone.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kit {

// SDL_UpdateTexture, with the caches told first.
int UpdateTexturePixels(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);

// The first upload into a texture just made. Nothing can be kept of a texture that new (the
// texture whose address it may have taken told the caches when it went), so they are left
// alone and what is queued is not drawn early.
int FillNewTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);

// Before the renderer draws into `texture`, a target the kit may have drawn from: the caches
// are told.
void TextureDrawnInto(SDL_Texture* texture);

// Destroys the texture, with the caches told first; null does nothing.
void DestroyTexture(SDL_Texture* texture);

// Locks a streaming texture to write its pixels, with the caches told first unless the
// texture was `justMade` (as for FillNewTexture); unlocks when it goes. Pixels() is null when
// the texture cannot be locked.
class TextureWriteLock {
public:
    TextureWriteLock(SDL_Texture* texture, const SDL_Rect* rect, bool justMade = false);
    ~TextureWriteLock();
    TextureWriteLock(const TextureWriteLock&) = delete;
    TextureWriteLock& operator=(const TextureWriteLock&) = delete;
    std::uint32_t* Pixels() const { return static_cast<std::uint32_t*>(pixels_); }
    int Pitch() const { return pitch_; }  // in bytes

private:
    SDL_Texture* texture_;
    void* pixels_ = nullptr;
    int pitch_ = 0;
};

// Locks a streaming texture only to read its pixels; unlocks when it goes. The software
// renderer lends the texture's own memory, which stays where it is until the texture changes
// or goes (platform/render/CANVAS.md), so the pointer may be kept past the unlock by a cache
// that hears of those changes. Pixels() is null when the texture cannot be locked.
class TextureReadLock {
public:
    TextureReadLock(SDL_Texture* texture, const SDL_Rect* rect);
    ~TextureReadLock();
    TextureReadLock(const TextureReadLock&) = delete;
    TextureReadLock& operator=(const TextureReadLock&) = delete;
    const std::uint32_t* Pixels() const { return static_cast<const std::uint32_t*>(pixels_); }
    int Pitch() const { return pitch_; }  // in bytes

private:
    SDL_Texture* texture_;
    void* pixels_ = nullptr;
    int pitch_ = 0;
};

}  // namespace kit
