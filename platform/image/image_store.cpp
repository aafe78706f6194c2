#include "platform/image/image_store.h"

#include <utility>

#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"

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
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (texture != nullptr) {
        if (SDL_UpdateTexture(texture, nullptr, p.rgba.data(), p.width * 4) != 0) {
            SDL_DestroyTexture(texture);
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

}  // namespace

// Bytes held by stretched copies; they are a cache, so they are kept small.
std::size_t stretchedBytes = 0;
constexpr std::size_t kStretchedBudgetBytes = 48u * 1024 * 1024;
constexpr int kStretchedMinPixels = 256 * 256;

void DropStretched(Texture& t) {
    if (t.stretched.texture == nullptr) return;
    SDL_DestroyTexture(t.stretched.texture);
    stretchedBytes -= static_cast<std::size_t>(t.stretched.width) * t.stretched.height * 4;
    t.stretched.texture = nullptr;
}

Texture::~Texture() {
    DropStretched(*this);
    if (texture != nullptr) SDL_DestroyTexture(texture);
}

SDL_Texture* StretchedCopy(int handle, const SDL_Texture* texture, const SDL_Rect& source, int width, int height,
                           SDL_ScaleMode mode) {
    ImageEntry* e = Images().Get(handle);
    if (e == nullptr || e->movie != nullptr || e->texture->lazy != nullptr || e->texture->texture != texture ||
        static_cast<long long>(width) * height < kStretchedMinPixels) {
        return nullptr;
    }
    Texture::Stretched& s = e->texture->stretched;
    bool same = s.width == width && s.height == height && s.mode == mode && SDL_RectEquals(&s.source, &source);
    if (same && s.texture != nullptr) return s.texture;
    if (!same) {
        DropStretched(*e->texture);
        s = Texture::Stretched{nullptr, source, width, height, mode, 0};
    }
    std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (++s.draws < 2 || stretchedBytes + bytes > kStretchedBudgetBytes) return nullptr;
    SDL_Renderer* renderer = GetVideo().renderer;
    SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (copy == nullptr) return nullptr;
    SDL_Rect whole{0, 0, width, height};
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
    if (SDL_SetRenderTarget(renderer, copy) != 0 ||
        SDL_RenderCopy(renderer, e->texture->texture, &source, &whole) != 0) {
        SDL_DestroyTexture(copy);
        BindCurrentTarget();
        return nullptr;
    }
    BindCurrentTarget();
    s.texture = copy;
    stretchedBytes += bytes;
    return copy;
}

HandleTable<ImageEntry>& Images() {
    static HandleTable<ImageEntry> table(HandleKind::Image);
    return table;
}

std::shared_ptr<Texture> MakeTexture(Pixels pixels, const std::string& path) {
    auto t = std::make_shared<Texture>();
    t->opaque = ToTextureOrder(pixels);
    t->pixels = std::move(pixels);
    t->path = path;
    return t;
}

std::shared_ptr<Texture> MakeLazyTexture(std::unique_ptr<LazyJpeg> lazy, const std::string& path) {
    auto t = std::make_shared<Texture>();
    t->opaque = true;
    t->lazy = std::move(lazy);
    t->path = path;
    return t;
}

bool ResolveImage(int handle, int drawW, int drawH, SDL_Texture** texture, SDL_Rect* source, bool* opaque) {
    ImageEntry* e = Images().Get(handle);
    SDL_Renderer* renderer = GetVideo().renderer;
    if (e == nullptr || renderer == nullptr) return false;
    if (e->movie != nullptr) {
        SDL_Texture* frame = e->movie->FrameTexture(renderer);
        if (frame == nullptr) return false;
        int w = 0;
        int h = 0;
        SDL_QueryTexture(frame, nullptr, nullptr, &w, &h);
        *texture = frame;
        *source = SDL_Rect{0, 0, w, h};
        if (opaque != nullptr) *opaque = true;
        return true;
    }
    Texture& t = *e->texture;
    if (t.lazy != nullptr) {
        SDL_Texture* decoded = t.lazy->Prepare(renderer, drawW, drawH);
        if (decoded == nullptr) return false;
        int w = 0;
        int h = 0;
        SDL_QueryTexture(decoded, nullptr, nullptr, &w, &h);
        *texture = decoded;
        *source = SDL_Rect{0, 0, w, h};
        if (opaque != nullptr) *opaque = true;
        return true;
    }
    if (t.texture == nullptr && !t.failed) Upload(t, renderer);
    if (t.texture == nullptr) return false;
    *texture = t.texture;
    *source = e->source;
    if (opaque != nullptr) *opaque = t.opaque;
    return true;
}

void ImagesReleaseAll() { Images().Clear(); }

int ReleaseImage(int handle) { return Images().Remove(handle) ? 0 : -1; }

}  // namespace kit
