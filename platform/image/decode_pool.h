// JPEG pictures decoded off the main thread, when first drawn and at the smallest DCT scale
// that still covers every size they have been drawn at. Their decoded pixels and textures are
// kept within a memory budget: the least recently drawn are given back first and decoded
// again when drawn.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <string>

namespace kit {

struct DeferredJpeg;

// One JPEG behind an image handle. Lives on the main thread; the decoding state it shares
// with the workers is behind the pool's lock.
class LazyJpeg {
public:
    LazyJpeg(std::string file, std::string path, int width, int height);
    ~LazyJpeg();
    LazyJpeg(const LazyJpeg&) = delete;
    LazyJpeg& operator=(const LazyJpeg&) = delete;

    // The texture to draw at `drawW` x `drawH` pixels, waiting for its decode if need be;
    // null when the picture could not be decoded (logged once).
    SDL_Texture* Prepare(SDL_Renderer* renderer, int drawW, int drawH);

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    friend void EvictImagesOverBudget();
    friend void PrefetchSiblings(const LazyJpeg& drawn, int denominator);
    void DropTexture();
    int WantedDenominator(int drawW, int drawH);

    std::shared_ptr<DeferredJpeg> job_;
    unsigned long long serial_ = 0;  // order of loading
    std::string path_;               // for the log
    int width_;
    int height_;
    SDL_Texture* texture_ = nullptr;
    int textureDenominator_ = 0;
    std::size_t textureBytes_ = 0;
    int maxDrawW_ = 0;  // the largest draw so far
    int maxDrawH_ = 0;
    bool fullOnly_ = false;  // a draw was larger than half the picture
    unsigned long long lastDrawn_ = 0;
    bool failureLogged_ = false;
};

// Counts presented frames: textures drawn in the current frame are never given back.
void ImagesFrameDone();

// The bytes held by decoded pictures and textures of lazy JPEGs.
std::size_t LazyImageBytes();

// Movie frames shown through image handles count among those bytes too (+ made, - given back).
void CountPictureBytes(std::ptrdiff_t bytes);

// The budget for those bytes.
constexpr std::size_t kLazyImageBudgetBytes = 192u * 1024 * 1024;

}  // namespace kit
