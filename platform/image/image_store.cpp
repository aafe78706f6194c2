#include "platform/image/image_store.h"

#include <utility>

#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"
#include "platform/render/canvas.h"
#include "platform/render/nearest_stretch.h"
#include "platform/render/plain_texture.h"
#include "platform/render/texture_write.h"

namespace kit {
namespace {

// Turns RGBA pixels into the textures' byte order (B, G, R, A) where they lie, and tells
// whether every pixel has full alpha: one pass over the picture for both.
bool ToTextureOrder(Pixels& p) {
    std::uint8_t* px = p.rgba.data();
    std::uint8_t alpha = 255;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        std::swap(px[i], px[i + 2]);
        alpha &= px[i + 3];
    }
    return alpha == 255;
}

// The back buffer is ARGB8888, so textures are too: no conversion at each draw.
void Upload(Texture& t, SDL_Renderer* renderer) {
    Pixels& p = t.pixels;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, PictureTextureAccess(), p.width, p.height);
    if (texture != nullptr) {
        if (FillNewTexture(texture, nullptr, p.rgba.data(), p.width * 4) != 0) {
            DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (texture == nullptr) {
        Log("Image texture failed: %s (%dx%d: %s)", t.path.c_str(), p.width, p.height, SDL_GetError());
        t.failed = true;
        return;
    }
    t.texture = texture;
    t.pixels = Pixels{};
}

// The image table and what it holds besides its entries; ImagesReleaseAll empties it.
struct ImageStore {
    HandleTable<ImageEntry> table{HandleKind::Image};
    // Bytes held by stretched copies; they are a cache, so they are kept small. The copies go
    // with the table's entries, and the count with them.
    std::size_t stretchedBytes = 0;
};

ImageStore& Store() {
    static ImageStore store;
    return store;
}

constexpr std::size_t kStretchedBudgetBytes = 48u * 1024 * 1024;
// Stretching a small opaque picture costs about what copying it does.
constexpr int kStretchedMinPixels = 256 * 256;

std::size_t Bytes(int width, int height) { return static_cast<std::size_t>(width) * height * 4; }

// The kit's own nearest-pixel stretch from one picture texture into another, both of which
// it can lock on the canvas; false when either cannot be locked.
bool StretchOnCanvas(StretchCache& s, SDL_Texture* from, bool made) {
    TextureReadLock in(from, &s.source);
    if (in.Pixels() == nullptr) return false;
    TextureWriteLock out(s.texture, nullptr, made);
    if (out.Pixels() == nullptr) return false;
    StretchNearest(in.Pixels(), in.Pitch() / 4, s.source.w, s.source.h, out.Pixels(), out.Pitch() / 4, s.width,
                   s.height);
    return true;
}

// Stretches `from` into the cache's texture, made when missing; false when that fails. With
// a canvas the texture is a picture texture, which the kit can copy and blend itself: the kit
// stretches into it with nearest pixels, and a smooth stretch is drawn by SDL on the scratch
// target and read into it.
bool Stretch(StretchCache& s, SDL_Texture* from) {
    SDL_Renderer* renderer = GetVideo().renderer;
    const bool canvas = HasCanvas();
    const bool made = s.texture == nullptr;
    if (made) {
        if (Store().stretchedBytes + Bytes(s.width, s.height) > kStretchedBudgetBytes) return false;
        s.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                      canvas ? PictureTextureAccess() : SDL_TEXTUREACCESS_TARGET, s.width, s.height);
        if (s.texture == nullptr) return false;
        Store().stretchedBytes += Bytes(s.width, s.height);
    }
    if (canvas && s.mode == SDL_ScaleModeNearest && StretchOnCanvas(s, from, made)) return true;
    // The plain stretch: what a blended or translucent draw blends is the stretched picture.
    SDL_Rect whole{0, 0, s.width, s.height};
    SDL_Texture* onto = canvas ? ScratchTarget(s.width, s.height) : s.texture;
    if (!canvas && !made) TextureDrawnInto(s.texture);
    bool done = false;
    {
        PlainTexture plain(from);
        done = onto != nullptr && SDL_SetRenderTarget(renderer, onto) == 0 &&
               SDL_RenderCopy(renderer, from, &s.source, &whole) == 0;
    }
    if (done && canvas) {
        TextureWriteLock into(s.texture, nullptr, made);
        done = into.Pixels() != nullptr &&
               SDL_RenderReadPixels(renderer, &whole, SDL_PIXELFORMAT_ARGB8888, into.Pixels(), into.Pitch()) == 0;
    }
    BindCurrentTarget();
    if (!done) s.Drop();
    return done;
}

}  // namespace

void StretchCache::Drop() {
    if (texture == nullptr) return;
    DestroyTexture(texture);
    Store().stretchedBytes -= Bytes(width, height);
    texture = nullptr;
}

Texture::~Texture() { DestroyTexture(texture); }

SDL_Texture* StretchedCopy(int handle, SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                           SDL_ScaleMode mode, bool blended) {
    ImageEntry* e = Images().Get(handle);
    // The renderer blends a smoothly stretched picture by stretching it first, the same way;
    // a blended nearest-pixel stretch samples other pixels than a plain one, so it stays as is.
    if (blended && mode != SDL_ScaleModeLinear) return nullptr;
    if (e == nullptr || (!blended && static_cast<long long>(width) * height < kStretchedMinPixels)) return nullptr;
    std::uint64_t frame = 0;
    StretchCache* cache = nullptr;
    if (e->movie != nullptr) {
        frame = e->movie->FrameNumber();
        if (frame == 0) return nullptr;
        if (e->movieStretched == nullptr) e->movieStretched = std::make_unique<StretchCache>();
        cache = e->movieStretched.get();
    } else {
        // A JPEG's texture changes its size with the scale it is decoded at, and any other lazy
        // picture's with the size of the draw it was stretched for; else it holds the whole picture.
        const Texture& t = *e->texture;
        if (t.lazy != nullptr ? t.lazy->Scalable() || t.lazy->FittedTexture() : t.texture != texture) return nullptr;
        cache = &e->texture->stretched;
    }
    StretchCache& s = *cache;
    bool same = s.from == texture && s.width == width && s.height == height && s.mode == mode &&
                SDL_RectEquals(&s.source, &source);
    if (!same) {
        s.Drop();
        s.from = texture;
        s.source = source;
        s.width = width;
        s.height = height;
        s.mode = mode;
        s.frame = frame;
        s.draws = 0;
        s.lastFrameDraws = 0;
        s.holds = false;
    }
    if (s.frame != frame) {
        s.frame = frame;
        s.lastFrameDraws = s.draws;
        s.draws = 0;
        s.holds = false;
    }
    if (s.draws < 2) ++s.draws;
    if (s.holds) return s.texture;
    // A movie whose frames were each drawn more than once has its new frame stretched at once.
    if (s.draws < 2 && s.lastFrameDraws < 2) return nullptr;
    s.holds = Stretch(s, texture);
    return s.holds ? s.texture : nullptr;
}

HandleTable<ImageEntry>& Images() { return Store().table; }

std::shared_ptr<Texture> MakeTexture(Pixels pixels, const std::string& path) {
    auto t = std::make_shared<Texture>();
    t->opaque = ToTextureOrder(pixels);
    t->pixels = std::move(pixels);
    t->path = path;
    return t;
}

std::shared_ptr<Texture> MakeLazyTexture(std::unique_ptr<LazyPicture> lazy, const std::string& path) {
    auto t = std::make_shared<Texture>();
    t->lazy = std::move(lazy);
    t->path = path;
    return t;
}

namespace {

// A whole texture made elsewhere (a movie frame, a picture decoded when drawn).
bool Whole(SDL_Texture* made, bool madeOpaque, SDL_Texture** texture, SDL_Rect* source, bool* opaque) {
    if (made == nullptr) return false;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(made, nullptr, nullptr, &w, &h);
    *texture = made;
    *source = SDL_Rect{0, 0, w, h};
    if (opaque != nullptr) *opaque = madeOpaque;
    return true;
}

}  // namespace

bool ResolveImage(int handle, int drawW, int drawH, SDL_Texture** texture, SDL_Rect* source, bool* opaque,
                  bool fitted) {
    ImageEntry* e = Images().Get(handle);
    SDL_Renderer* renderer = GetVideo().renderer;
    if (e == nullptr || renderer == nullptr) return false;
    if (e->movie != nullptr) {
        e->movie->DrawnAt(drawW, drawH);
        return Whole(e->movie->FrameTexture(renderer), true, texture, source, opaque);
    }
    Texture& t = *e->texture;
    if (t.lazy != nullptr) {
        SDL_Texture* made = t.lazy->Prepare(renderer, drawW, drawH, fitted);
        return Whole(made, t.lazy->Opaque(), texture, source, opaque);
    }
    if (t.texture == nullptr && !t.failed) Upload(t, renderer);
    if (t.texture == nullptr) return false;
    *texture = t.texture;
    *source = e->source;
    if (opaque != nullptr) *opaque = t.opaque;
    return true;
}

void ImagesReleaseAll() {
    Images().Clear();
    ForgetLoadedPictures();
    ResetLazyPictures();
}

int ReleaseImage(int handle) { return Images().Remove(handle) ? 0 : -1; }

}  // namespace kit
