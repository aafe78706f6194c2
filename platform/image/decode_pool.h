// Pictures decoded off the main thread when first drawn: JPEGs at the smallest DCT scale that
// still covers every size they have been drawn at, the other formats whole. Drawn smaller and
// smoothly, the decode is stretched to the size drawn by the worker, as the draw would. Their decoded
// pixels and textures are kept within a memory budget: the least recently drawn are given back
// first and decoded again when drawn.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace kit {

struct DeferredPicture;

// One picture behind an image handle. Lives on the main thread; the decoding state it shares
// with the workers is behind the pool's lock.
class LazyPicture {
public:
    // `scalable`: a JPEG, decoded at the scale drawn.
    LazyPicture(std::string file, std::string path, int width, int height, bool scalable);
    ~LazyPicture();
    LazyPicture(const LazyPicture&) = delete;
    LazyPicture& operator=(const LazyPicture&) = delete;

    // The texture to draw at `drawW` x `drawH` pixels, waiting for its decode within the
    // frame's limit; meanwhile the texture of a coarser decode, or null as for a picture not
    // there yet. Null too when the picture could not be decoded (logged once). `fitted`: the
    // draw stretches the whole picture smoothly to exactly that size, unmirrored, so a copy
    // stretched to it once shows the same pixels drawn unscaled.
    SDL_Texture* Prepare(SDL_Renderer* renderer, int drawW, int drawH, bool fitted = false);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Every pixel of the decoded picture has full alpha (known once it has been drawn).
    bool Opaque() const { return opaque_; }
    // Decoded at the scale drawn, so its texture's size changes with the draws.
    bool Scalable() const { return scalable_; }
    // The texture holds the picture stretched to the size of a draw, not the picture.
    bool FittedTexture() const { return textureFitW_ != 0; }

private:
    friend void EvictImagesOverBudget();
    friend void PrefetchSiblings(const LazyPicture& drawn, int denominator, int fitW, int fitH);
    void DropTexture();
    int WantedDenominator(int drawW, int drawH);
    // The coarsest decode one draw at `drawW` x `drawH` alone needs, whatever came before.
    int DenominatorFor(int drawW, int drawH) const;
    // Waits on the pool's lock until `ready`, within what is left of the frame's limit.
    template <typename Ready>
    bool WaitForDecode(std::unique_lock<std::mutex>& lock, Ready ready);

    std::shared_ptr<DeferredPicture> job_;
    unsigned long long serial_ = 0;  // order of loading
    std::string path_;               // for the log
    int width_;
    int height_;
    SDL_Texture* texture_ = nullptr;
    int textureDenominator_ = 0;
    int textureFitW_ = 0;  // the size the texture was stretched to; 0 for a decode as it is
    int textureFitH_ = 0;
    std::size_t textureBytes_ = 0;
    int maxDrawW_ = 0;  // the largest draw so far
    int maxDrawH_ = 0;
    bool fullOnly_ = false;  // a draw was larger than half the picture
    unsigned long long lastDrawn_ = 0;
    bool failureLogged_ = false;
    bool scalable_;
    bool opaque_ = true;
};

// Counts presented frames: textures drawn in the current frame are never given back.
void ImagesFrameDone();

// Puts the frame count, the wait limit and what the frame waited back as at start (the kit
// shuts down).
void ResetLazyPictures();

// A frame is never held up by pictures not ready for more than this in all, waiting for their
// decodes and making their textures: a picture whose decode takes longer is drawn a frame or a
// few later, and nothing is drawn for it meanwhile.
constexpr int kDecodeWaitPerFrameMs = 4;

// Of that, making textures of finished decodes takes about this at most (each fresh texture's
// memory is touched for the first time): the first of a frame is always made, the rest wait
// for a later frame. The fixed test clock makes them all at once.
constexpr double kUploadPerFrameMs = 2.0;

// The decode workers started with the first decode: one for each processor this process may
// run on (under `taskset` fewer than the machine has), less the one the frame loop keeps.
unsigned DecodeWorkerCount();

// Changes that limit (a negative one waits for every decode, as the fixed test clock does).
void SetDecodeWaitLimit(int ms);

// Changes the time a frame may spend making textures (0: one a frame).
void SetUploadLimit(double ms);

// The bytes held by decoded pictures and textures of lazy pictures.
std::size_t LazyImageBytes();

// Movie frames shown through image handles count among those bytes too (+ made, - given back).
void CountPictureBytes(std::ptrdiff_t bytes);

// The budget for those bytes.
constexpr std::size_t kLazyImageBudgetBytes = 192u * 1024 * 1024;

}  // namespace kit
