// Blended textured triangles for SDL's software renderer. It blends them pixel by pixel
// through its generic format-agnostic path, several times slower than the rest of a draw;
// here it samples the picture with its plain copy instead and the blend, the same arithmetic,
// is done over the rows of the area the triangles cover.
#include "platform/render/geometry_blend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/render/canvas.h"
#include "platform/render/pixel_blend.h"
#include "platform/render/plain_texture.h"
#include "platform/render/row_bands.h"
#include "platform/render/texture_write.h"

namespace kit {
namespace {

// The renderer places each vertex on the whole pixel its coordinates truncate to.
int Whole(float f) { return static_cast<int>(f); }

long long Cross(int ax, int ay, int bx, int by, int px, int py) {
    return static_cast<long long>(bx - ax) * (py - ay) - static_cast<long long>(by - ay) * (px - ax);
}

// Whether the fan's triangles around `vertices[0]` cover each pixel at most once: the
// outline is convex and the centre lies strictly inside it. Overlapping triangles would be
// blended twice by the renderer but sampled once here.
bool FanCoversOnce(const SDL_Vertex* vertices, const int* indices, int indexCount) {
    int centre = indices[0];
    int sign = 0;
    for (int i = 0; i < indexCount; i += 3) {
        if (indices[i] != centre || indices[(i + 4) % indexCount] != indices[i + 2]) return false;
        const SDL_FPoint& a = vertices[indices[i + 1]].position;
        const SDL_FPoint& b = vertices[indices[i + 2]].position;
        const SDL_FPoint& c = vertices[centre].position;
        long long side = Cross(Whole(a.x), Whole(a.y), Whole(b.x), Whole(b.y), Whole(c.x), Whole(c.y));
        int s = side > 0 ? 1 : side < 0 ? -1 : 0;
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
        // Each outline edge must keep the next corner on the same side as the centre.
        const SDL_FPoint& n = vertices[indices[(i + 5) % indexCount]].position;
        long long turn = Cross(Whole(a.x), Whole(a.y), Whole(b.x), Whole(b.y), Whole(n.x), Whole(n.y));
        if ((turn > 0 ? 1 : turn < 0 ? -1 : 0) == -s) return false;
    }
    return sign != 0;
}

// A quad moved by whole pixels samples the same texels, and the same quad is often drawn
// frame after frame at another place (a trail behind a moving line): its sampled pixels are
// kept, until the picture's texture changes.
struct Sample {
    SDL_Texture* texture;
    SDL_ScaleMode mode;
    int w;
    int h;
    std::vector<SDL_Vertex> moved;
    std::vector<int> indices;
    std::vector<std::uint32_t> pixels;
};

bool SameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].position.x != b[i].position.x || a[i].position.y != b[i].position.y ||
            a[i].tex_coord.x != b[i].tex_coord.x || a[i].tex_coord.y != b[i].tex_coord.y) {
            return false;
        }
    }
    return true;
}

constexpr std::size_t kKeptSamples = 4;

// Which texel the renderer samples for each pixel depends only on the triangles (moved to the
// area's corner) and the texture's size, not on its pixels: with nearest sampling, the
// triangles drawn once from a texture of the same size whose every texel holds its own index
// give a map from pixel to texel, and every picture of that size (the frames of an animation)
// is then sampled by looking its texels up, without asking SDL again.
constexpr std::uint32_t kUncovered = 0xFFFFFFFFu;
constexpr std::uint32_t kIndexBits = 0x00FFFFFFu;
constexpr std::size_t kMapBudgetBytes = 32u * 1024 * 1024;

struct TexelMap {
    int textureW;
    int textureH;
    int w;
    int h;
    std::vector<SDL_Vertex> moved;
    std::vector<int> indices;
    std::vector<std::uint32_t> texel;  // per pixel, row by row; kUncovered outside the triangles
    // The texels as offsets into a texture whose rows are `offsetsPitch` pixels apart, made
    // at the first use when they are not packed: a division per pixel costs more than the copy.
    std::vector<std::uint32_t> offsets;
    int offsetsPitch = -1;
};

// The map's texels as offsets into rows `rowPixels` apart: the texels' own indices when the
// rows are packed, as the software renderer's are.
const std::vector<std::uint32_t>& OffsetsFor(TexelMap& map, int rowPixels) {
    if (rowPixels == map.textureW) return map.texel;
    if (map.offsetsPitch != rowPixels) {
        map.offsets.resize(map.texel.size());
        const std::uint32_t tw = static_cast<std::uint32_t>(map.textureW);
        for (std::size_t i = 0; i < map.texel.size(); ++i) {
            const std::uint32_t t = map.texel[i];
            map.offsets[i] = t == kUncovered ? kUncovered : t / tw * static_cast<std::uint32_t>(rowPixels) + t % tw;
        }
        map.offsetsPitch = rowPixels;
    }
    return map.offsets;
}

std::size_t MapHash(int tw, int th, int w, int h, const std::vector<SDL_Vertex>& moved) {
    std::size_t hash = static_cast<std::size_t>(tw) * 73856093u ^ static_cast<std::size_t>(th) * 19349663u ^
                       static_cast<std::size_t>(w) * 83492791u ^ static_cast<std::size_t>(h);
    for (const SDL_Vertex& v : moved) {
        for (float f : {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    return hash;
}

struct MapCache {
    std::unordered_multimap<std::size_t, std::size_t> byHash;  // to places in `maps`
    std::vector<TexelMap> maps;
    std::size_t bytes = 0;
    // Textures of a size whose texels hold their own index, by size.
    std::vector<std::pair<std::pair<int, int>, SDL_Texture*>> indexTextures;
};

// Everything the blend keeps between draws, put back to its start by ResetGeometryBlend.
struct GeometryBlend {
    std::vector<Sample> samples;
    std::size_t nextSample = 0;
    MapCache maps;
    std::vector<std::uint32_t> under;  // the target's pixels read back when there is no canvas
};

GeometryBlend state;

MapCache& Maps() { return state.maps; }

Sample* FindSample(const Sample& key) {
    for (Sample& s : state.samples) {
        if (s.texture == key.texture && s.mode == key.mode && s.w == key.w && s.h == key.h &&
            s.indices == key.indices && SameVertices(s.moved, key.moved)) {
            return &s;
        }
    }
    return nullptr;
}

Sample* Keep(Sample&& sample) {
    if (state.samples.size() < kKeptSamples) {
        state.samples.push_back(std::move(sample));
        return &state.samples.back();
    }
    Sample& slot = state.samples[state.nextSample];
    state.nextSample = (state.nextSample + 1) % kKeptSamples;
    slot = std::move(sample);
    return &slot;
}

SDL_Texture* IndexTexture(SDL_Renderer* r, int tw, int th) {
    MapCache& c = Maps();
    for (auto& [size, texture] : c.indexTextures) {
        if (size.first == tw && size.second == th) return texture;
    }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (t == nullptr) return nullptr;
    std::vector<std::uint32_t> own(static_cast<std::size_t>(tw) * th);
    for (std::size_t i = 0; i < own.size(); ++i) own[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    if (FillNewTexture(t, nullptr, own.data(), tw * 4) != 0) {
        DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    c.indexTextures.emplace_back(std::make_pair(tw, th), t);
    return t;
}

TexelMap* FindMap(std::size_t hash, int tw, int th, int w, int h, const std::vector<SDL_Vertex>& moved,
                  const std::vector<int>& indices) {
    MapCache& c = Maps();
    auto [first, end] = c.byHash.equal_range(hash);
    for (auto it = first; it != end; ++it) {
        TexelMap& m = c.maps[it->second];
        if (m.textureW == tw && m.textureH == th && m.w == w && m.h == h && m.indices == indices &&
            SameVertices(m.moved, moved)) {
            return &m;
        }
    }
    return nullptr;
}

// The map for the triangles over a w x h area, made through the renderer when missing; null
// when it cannot be made (texture too large to index, no memory for it, a renderer failure).
TexelMap* MapFor(SDL_Renderer* r, SDL_Texture* scratch, int tw, int th, int w, int h,
                 const std::vector<SDL_Vertex>& moved, const std::vector<int>& indices) {
    const std::size_t hash = MapHash(tw, th, w, h, moved);
    if (TexelMap* m = FindMap(hash, tw, th, w, h, moved, indices)) return m;
    if (static_cast<long long>(tw) * th > kIndexBits) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    if (bytes > kMapBudgetBytes) return nullptr;
    MapCache& c = Maps();
    if (c.bytes + bytes > kMapBudgetBytes) {
        c.maps.clear();
        c.byHash.clear();
        c.bytes = 0;
    }
    SDL_Texture* index = IndexTexture(r, tw, th);
    if (index == nullptr) return nullptr;
    TexelMap m{tw, th, w, h, moved, indices, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h), {}, -1};
    SDL_Rect area{0, 0, w, h};
    bool done = SDL_SetRenderTarget(r, scratch) == 0;
    if (done) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        done = SDL_RenderFillRect(r, &area) == 0 &&
               SDL_RenderGeometry(r, index, moved.data(), static_cast<int>(moved.size()), indices.data(),
                                  static_cast<int>(indices.size())) == 0 &&
               SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, m.texel.data(), w * 4) == 0;
    }
    BindCurrentTarget();
    if (!done) return nullptr;
    for (std::uint32_t& t : m.texel) t = (t >> 24) == 0xFF ? (t & kIndexBits) : kUncovered;
    c.bytes += bytes;
    c.byHash.emplace(hash, c.maps.size());
    c.maps.push_back(std::move(m));
    return &c.maps.back();
}

// The texture's pixels sampled through the map into `out`, transparent where nothing is
// drawn; false when the kit cannot read the texture.
bool SampleThroughMap(SDL_Texture* texture, TexelMap& map, std::uint32_t* out) {
    TextureReadLock lock(texture, nullptr);
    if (lock.Pixels() == nullptr) return false;
    const std::uint32_t* texels = lock.Pixels();
    const std::vector<std::uint32_t>& offsets = OffsetsFor(map, lock.Pitch() / 4);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::uint32_t o = offsets[i];
        out[i] = o == kUncovered ? 0 : texels[o];
    }
    return true;
}

// Where a fan of triangles lands on the target: the whole pixels it may cover, and its
// vertices moved to that area's corner.
struct Footprint {
    int left = 0;
    int top = 0;
    int w = 0;
    int h = 0;
    std::vector<SDL_Vertex> moved;
};

// False when the kit cannot draw the fan as SDL's software renderer does: not that renderer,
// more than four triangles, a vertex off the target, or triangles that may cover a pixel
// twice. An empty footprint draws nothing.
bool FootprintOf(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount, Footprint* f) {
    Video& v = GetVideo();
    // Four triangles at most: a fan of more could wind round its centre twice.
    if (!v.software || indexCount < 9 || indexCount > 12 || indexCount % 3 != 0) return false;
    int left = v.width;
    int top = v.height;
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_FPoint& p = vertices[i].position;
        // Off the target the renderer clips, and a negative coordinate truncates upwards.
        if (!(p.x >= 0 && p.y >= 0 && p.x <= v.width && p.y <= v.height)) return false;
        left = std::min(left, Whole(p.x));
        top = std::min(top, Whole(p.y));
        right = std::max(right, Whole(p.x));
        bottom = std::max(bottom, Whole(p.y));
    }
    if (!FanCoversOnce(vertices, indices, indexCount)) return false;
    f->left = left;
    f->top = top;
    f->w = std::max(std::min(right + 1, v.width) - left, 0);
    f->h = std::max(std::min(bottom + 1, v.height) - top, 0);
    // The picture's plain copy through the same triangles, moved by whole pixels, samples the
    // same texels.
    f->moved.assign(vertices, vertices + vertexCount);
    for (SDL_Vertex& m : f->moved) {
        m.position.x -= static_cast<float>(left);
        m.position.y -= static_cast<float>(top);
        m.color = SDL_Color{255, 255, 255, 255};
    }
    return true;
}

}  // namespace

bool CornersFold(const int x[4], const int y[4]) {
    // Four corners whose turns never go both ways form a convex outline, unless it winds
    // round twice, which four corners cannot.
    bool left = false;
    bool right = false;
    for (int i = 0; i < 4; ++i) {
        int a = i;
        int b = (i + 1) % 4;
        int c = (i + 2) % 4;
        long long turn = Cross(x[a], y[a], x[b], y[b], x[c], y[c]);
        left = left || turn > 0;
        right = right || turn < 0;
    }
    if (left && right) return true;
    // All turns one way or straight: the outline still folds when it doubles back along a
    // line, as corners 1, 2, 3 on one line with 2 outside the other two do.
    if (!left && !right) return false;
    for (int i = 0; i < 4; ++i) {
        int a = i;
        int b = (i + 1) % 4;
        int c = (i + 2) % 4;
        long long turn = Cross(x[a], y[a], x[b], y[b], x[c], y[c]);
        long long along =
            static_cast<long long>(x[b] - x[a]) * (x[c] - x[b]) + static_cast<long long>(y[b] - y[a]) * (y[c] - y[b]);
        if (turn == 0 && along < 0) return true;
    }
    return false;
}

void ForgetTexelMaps() { Maps() = MapCache{}; }

void ResetGeometryBlend() { state = GeometryBlend{}; }

void ForgetSamplesOf(SDL_Texture* texture) {
    for (Sample& s : state.samples) {
        if (texture == nullptr || s.texture == texture) s.texture = nullptr;
    }
}

bool BlendGeometryInSoftware(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, Uint8 opacity) {
    Footprint f;
    if (!FootprintOf(vertices, vertexCount, indices, indexCount, &f)) return false;
    const int left = f.left;
    const int top = f.top;
    const int w = f.w;
    const int h = f.h;
    if (w <= 0 || h <= 0) return true;
    SDL_Texture* scratch = ScratchTarget(w, h);
    if (scratch == nullptr) return false;

    // What the triangles leave uncovered stays transparent and blends to nothing.
    std::vector<SDL_Vertex>& moved = f.moved;
    Video& v = GetVideo();
    SDL_Renderer* r = v.renderer;
    SDL_Rect area{0, 0, w, h};
    SDL_Rect onTarget{left, top, w, h};
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &mode);
    Sample key{texture, mode, w, h, moved, std::vector<int>(indices, indices + indexCount), {}};
    Sample* kept = FindSample(key);
    if (kept == nullptr) {
        key.pixels.resize(static_cast<std::size_t>(w) * h);
        int tw = 0;
        int th = 0;
        TexelMap* map = nullptr;
        if (mode == SDL_ScaleModeNearest && SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) == 0) {
            map = MapFor(r, scratch, tw, th, w, h, key.moved, key.indices);
        }
        const bool throughMap = map != nullptr && SampleThroughMap(texture, *map, key.pixels.data());
        bool done = throughMap || SDL_SetRenderTarget(r, scratch) == 0;
        if (done && !throughMap) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            PlainTexture plain(texture);
            done = SDL_RenderFillRect(r, &area) == 0 &&
                   SDL_RenderGeometry(r, texture, moved.data(), vertexCount, indices, indexCount) == 0 &&
                   SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, key.pixels.data(), w * 4) == 0;
        }
        BindCurrentTarget();
        if (!done) return false;
        kept = Keep(std::move(key));
    }
    const std::vector<std::uint32_t>& sampled = kept->pixels;
    int pitch = 0;
    if (std::uint32_t* frame = TargetPixels(&pitch)) {
        ForRowBands(h, static_cast<std::size_t>(w), [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                BlendScaledAlphaRow(sampled.data() + static_cast<std::size_t>(y) * w,
                                    frame + static_cast<std::ptrdiff_t>(top + y) * pitch + left,
                                    static_cast<std::size_t>(w), opacity);
            }
        });
        return true;
    }
    std::vector<std::uint32_t>& under = state.under;
    under.resize(sampled.size());
    if (SDL_RenderReadPixels(r, &onTarget, SDL_PIXELFORMAT_ARGB8888, under.data(), w * 4) != 0) return false;
    BlendScaledAlphaRow(sampled.data(), under.data(), under.size(), opacity);
    // The blended area goes back as a plain copy.
    if (UpdateTexturePixels(scratch, &area, under.data(), w * 4) != 0) return false;
    SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_NONE);
    return SDL_RenderCopy(r, scratch, &area, &onTarget) == 0;
}

bool CopyGeometryInSoftware(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
    Footprint f;
    if (!FootprintOf(vertices, vertexCount, indices, indexCount, &f)) return false;
    if (f.w <= 0 || f.h <= 0) return true;
    int tw = 0;
    int th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_Color& c = vertices[i].color;
        if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return false;
    }
    SDL_Texture* scratch = ScratchTarget(f.w, f.h);
    if (scratch == nullptr) return false;
    TexelMap* map = MapFor(GetVideo().renderer, scratch, tw, th, f.w, f.h, f.moved,
                           std::vector<int>(indices, indices + indexCount));
    if (map == nullptr) return false;
    TextureReadLock lock(texture, nullptr);
    if (lock.Pixels() == nullptr) return false;
    int pitch = 0;
    std::uint32_t* frame = TargetPixels(&pitch);
    if (frame == nullptr) return false;
    // A copy writes the texel the renderer samples, alpha and all, where the triangles cover.
    const std::uint32_t* texels = lock.Pixels();
    const std::vector<std::uint32_t>& offsets = OffsetsFor(*map, lock.Pitch() / 4);
    const int w = f.w;
    ForRowBands(f.h, static_cast<std::size_t>(w), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::uint32_t* o = offsets.data() + static_cast<std::size_t>(y) * w;
            std::uint32_t* out = frame + static_cast<std::ptrdiff_t>(f.top + y) * pitch + f.left;
            for (int x = 0; x < w; ++x) {
                if (o[x] != kUncovered) out[x] = texels[o[x]];
            }
        }
    });
    return true;
}

}  // namespace kit
