// Drawing pictures and boxes on the current target under the blend state.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/image/image_store.h"
#include "platform/kit.h"
#include "platform/render/canvas.h"
#include "platform/render/direct_blit.h"
#include "platform/render/frame_record.h"
#include "platform/render/geometry_blend.h"

namespace {

// The opacity that blend mode 1 lays on top of the image's alpha; 255 in mode 0.
Uint8 Opacity() {
    const kit::Video& v = kit::GetVideo();
    return v.blendMode == 1 ? static_cast<Uint8>(std::clamp(v.blendParam, 0, 255)) : 255;
}

// Whether a draw blends: `useAlpha` 0 draws opaque in mode 0.
bool Blends(bool opaque, int useAlpha, Uint8 alphaMod) {
    return kit::GetVideo().blendMode == 1 ? !(opaque && alphaMod == 255) : (useAlpha != 0 && !opaque);
}

SDL_ScaleMode WantedScaleMode() { return kit::GetVideo().bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest; }

// Sets the texture's sampling and blending for one draw.
void PrepareTexture(SDL_Texture* texture, bool blend, Uint8 alphaMod) {
    // Queued draws read the scale mode when the queue runs, not when they were queued.
    SDL_ScaleMode wanted = WantedScaleMode();
    SDL_ScaleMode current = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != wanted) {
        SDL_RenderFlush(kit::GetVideo().renderer);
        SDL_SetTextureScaleMode(texture, wanted);
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, alphaMod);
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

// A mirrored stretch of an opaque picture drawn unblended, as SDL's software renderer draws
// it: the picture stretched the plain way, mirrored, and laid down as it is (its steps for a
// picture with alpha come to a copy when every pixel is opaque). SDL does it through several
// surfaces made and freed per draw, which is slow; here the plain stretch is drawn on the
// scratch target and read back, and the kit mirrors it onto the target. False (nothing drawn)
// where the kit cannot: the draw is left to SDL then. The texture's sampling and blend mode
// must be set for the draw.
bool MirroredCopyInSoftware(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target, int flip) {
    kit::Video& v = kit::GetVideo();
    if (!v.software || !kit::HasCanvas()) return false;
    SDL_Texture* scratch = kit::ScratchTarget(target.w, target.h);
    if (scratch == nullptr) return false;
    // Kept between draws, so that a draw does not allocate.
    static std::vector<std::uint32_t> stretched;
    stretched.resize(static_cast<std::size_t>(target.w) * target.h);
    const SDL_Rect area{0, 0, target.w, target.h};
    const bool done =
        SDL_SetRenderTarget(v.renderer, scratch) == 0 && SDL_RenderCopy(v.renderer, texture, &source, &area) == 0 &&
        SDL_RenderReadPixels(v.renderer, &area, SDL_PIXELFORMAT_ARGB8888, stretched.data(), target.w * 4) == 0;
    kit::BindCurrentTarget();
    if (!done) return false;
    int pitch = 0;
    std::uint32_t* frame = kit::TargetPixels(&pitch);
    if (frame == nullptr) return false;
    const bool across = (flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool down = (flip & SDL_FLIP_VERTICAL) != 0;
    for (int y = 0; y < target.h; ++y) {
        const std::uint32_t* in = stretched.data() + static_cast<std::size_t>(down ? target.h - 1 - y : y) * target.w;
        std::uint32_t* out = frame + static_cast<std::ptrdiff_t>(target.y + y) * pitch + target.x;
        if (across) {
            std::reverse_copy(in, in + target.w, out);
        } else {
            std::copy(in, in + target.w, out);
        }
    }
    return true;
}

// What a picture draw shows.
struct Picture {
    SDL_Texture* texture = nullptr;
    SDL_Rect source{0, 0, 0, 0};
    bool opaque = false;
    bool movie = false;
};

// The picture to draw `drawW` x `drawH` pixels large over the box from (left, top) to (right,
// bottom); 1 when there is one, 0 for a valid handle with nothing to show, -1 for an invalid
// handle or no renderer. A picture drawn entirely off the target (or, with `emptyShowsNothing`,
// with no area) needs no decoding: nothing is drawn. Movies are left to the draw, which keeps
// their frames moving. `fitted`: as for kit::ResolveImage.
int FindPicture(ImageHandle image, int left, int top, int right, int bottom, bool emptyShowsNothing, int drawW,
                int drawH, Picture* picture, bool fitted = false) {
    kit::WaitWhileInactive();
    if (!kit::IsUp()) return -1;
    const kit::ImageEntry* e = kit::Images().Get(image);
    if (e == nullptr) return -1;
    const kit::Video& v = kit::GetVideo();
    bool empty = left == right || top == bottom;
    bool off = right <= 0 || bottom <= 0 || left >= v.width || top >= v.height;
    if (e->movie == nullptr && (empty ? emptyShowsNothing : off)) return 0;
    picture->movie = e->movie != nullptr;
    bool resolved =
        kit::ResolveImage(image, drawW, drawH, &picture->texture, &picture->source, &picture->opaque, fitted);
    return resolved ? 1 : 0;
}

// A call with the blend state and sampling it is drawn under.
kit::DrawCall Call(kit::DrawCall::Kind kind, std::initializer_list<int> xy) {
    const kit::Video& v = kit::GetVideo();
    kit::DrawCall call;
    call.kind = kind;
    call.blendMode = v.blendMode;
    call.blendParam = v.blendParam;
    call.bilinear = v.bilinear;
    for (int c : xy) call.xy[call.count++] = c;
    return call;
}

kit::DrawCall PictureCall(kit::DrawCall::Kind kind, std::initializer_list<int> xy, ImageHandle image, int useAlpha,
                          const Picture& picture) {
    kit::DrawCall call = Call(kind, xy);
    call.flag = useAlpha;
    call.handle = image;
    call.texture = picture.texture;
    call.source = picture.source;
    call.opaque = picture.opaque;
    // A movie's frame changes in its texture from one draw to the next.
    if (picture.movie) kit::FrameNotRecorded();
    return call;
}

}  // namespace

int SetBlendState(int mode, int param) {
    if (mode != 0 && mode != 1) return -1;
    kit::GetVideo().blendMode = mode;
    kit::GetVideo().blendParam = std::clamp(param, 0, 255);
    return 0;
}

int SetTextureFiltering(int mode) {
    kit::GetVideo().bilinear = mode != 0;
    return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled) {
    kit::WaitWhileInactive();
    if (!kit::IsUp()) return -1;
    kit::DrawCall call = Call(kit::DrawCall::Kind::Rect, {x1, y1, x2, y2});
    call.color = color;
    call.flag = filled;
    return kit::Recorded(call, kit::RectNow);
}

int kit::RectNow(const DrawCall& call) {
    int x1 = call.xy[0];
    int y1 = call.xy[1];
    int x2 = call.xy[2];
    int y2 = call.xy[3];
    const unsigned color = call.color;
    SDL_Renderer* r = kit::GetVideo().renderer;
    kit::BindCurrentTarget();
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    Uint8 alpha = Opacity();
    SDL_SetRenderDrawBlendMode(r, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, alpha);
    SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
    if (rect.w == 0 || rect.h == 0) return 0;
    return (call.flag ? SDL_RenderFillRect(r, &rect) : SDL_RenderDrawRect(r, &rect)) == 0 ? 0 : -1;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, ImageHandle image, int useAlpha) {
    Picture picture;
    // A smooth unmirrored stretch: a copy stretched once to its size shows the same drawn unscaled.
    const bool fitted = x2 > x1 && y2 > y1 && kit::GetVideo().bilinear;
    int found = FindPicture(image, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), true,
                            x2 - x1, y2 - y1, &picture, fitted);
    if (found <= 0) return found;
    return kit::Recorded(PictureCall(kit::DrawCall::Kind::Stretched, {x1, y1, x2, y2}, image, useAlpha, picture),
                         kit::StretchedNow);
}

int kit::StretchedNow(const DrawCall& call) {
    int x1 = call.xy[0];
    int y1 = call.xy[1];
    int x2 = call.xy[2];
    int y2 = call.xy[3];
    const ImageHandle image = call.handle;
    const int useAlpha = call.flag;
    Picture picture;
    picture.texture = call.texture;
    picture.source = call.source;
    picture.opaque = call.opaque;
    // Corners given the other way round mirror the picture.
    int flip = SDL_FLIP_NONE;
    if (x2 < x1) {
        std::swap(x1, x2);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (y2 < y1) {
        std::swap(y1, y2);
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_Rect target{x1, y1, x2 - x1, y2 - y1};
    if (target.w == 0 || target.h == 0) return 0;
    Uint8 alpha = Opacity();
    bool blend = Blends(picture.opaque, useAlpha, alpha);
    const kit::Video& v = kit::GetVideo();
    SDL_Renderer* r = v.renderer;
    // At its own size the kit may draw it itself; the texture's own settings do not matter then.
    if (flip == SDL_FLIP_NONE && target.w == picture.source.w && target.h == picture.source.h &&
        kit::BlitUnscaled(picture.texture, picture.source, target, blend, alpha)) {
        return 0;
    }
    PrepareTexture(picture.texture, blend, alpha);
    // A picture drawn stretched to the same size again and again (a background, a movie frame
    // shown for several frames) is stretched once and then copied or blended unscaled: the
    // renderer stretches the same way and blends the stretched picture, so the pixels are the
    // same. Draws reaching off the target are clipped, which changes the sampling: they stretch.
    bool inside = target.x >= 0 && target.y >= 0 && target.x + target.w <= v.width && target.y + target.h <= v.height;
    if (flip == SDL_FLIP_NONE && inside && (target.w != picture.source.w || target.h != picture.source.h)) {
        SDL_Texture* stretched =
            kit::StretchedCopy(image, picture.texture, picture.source, target.w, target.h, WantedScaleMode(), blend);
        SDL_Rect whole{0, 0, target.w, target.h};
        if (stretched != nullptr && kit::BlitUnscaled(stretched, whole, target, blend, alpha)) return 0;
        if (stretched != nullptr) {
            PrepareTexture(stretched, blend, alpha);
            kit::BindCurrentTarget();
            return SDL_RenderCopy(r, stretched, nullptr, &target) == 0 ? 0 : -1;
        }
    }
    if (flip != SDL_FLIP_NONE && inside && !blend && picture.opaque && alpha == 255 &&
        MirroredCopyInSoftware(picture.texture, picture.source, target, flip)) {
        return 0;
    }
    kit::BindCurrentTarget();
    int rc = flip == SDL_FLIP_NONE ? SDL_RenderCopy(r, picture.texture, &picture.source, &target)
                                   : SDL_RenderCopyEx(r, picture.texture, &picture.source, &target, 0.0, nullptr,
                                                      static_cast<SDL_RendererFlip>(flip));
    return rc == 0 ? 0 : -1;
}

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, ImageHandle image, int useAlpha) {
    int left = std::min({x1, x2, x3, x4});
    int right = std::max({x1, x2, x3, x4});
    int top = std::min({y1, y2, y3, y4});
    int bottom = std::max({y1, y2, y3, y4});
    // The quad's extent along its top and left edges is the size the picture is drawn at.
    int drawW = static_cast<int>(std::hypot(x2 - x1, y2 - y1));
    int drawH = static_cast<int>(std::hypot(x4 - x1, y4 - y1));
    Picture picture;
    int found = FindPicture(image, left, top, right, bottom, false, std::max(drawW, right - left),
                            std::max(drawH, bottom - top), &picture);
    if (found <= 0) return found;
    return kit::Recorded(
        PictureCall(kit::DrawCall::Kind::Quad, {x1, y1, x2, y2, x3, y3, x4, y4}, image, useAlpha, picture),
        kit::QuadNow);
}

int kit::QuadNow(const DrawCall& call) {
    const int x1 = call.xy[0];
    const int y1 = call.xy[1];
    const int x2 = call.xy[2];
    const int y2 = call.xy[3];
    const int x3 = call.xy[4];
    const int y3 = call.xy[5];
    const int x4 = call.xy[6];
    const int y4 = call.xy[7];
    const int useAlpha = call.flag;
    Picture picture;
    picture.texture = call.texture;
    picture.source = call.source;
    picture.opaque = call.opaque;
    // A folded quad has no sound picture to show, and SDL's software geometry would read
    // outside the texture for it: it shows nothing, on every renderer alike.
    const int xs[4] = {x1, x2, x3, x4};
    const int ys[4] = {y1, y2, y3, y4};
    if (kit::CornersFold(xs, ys)) return 0;
    SDL_Texture* texture = picture.texture;
    const SDL_Rect& source = picture.source;
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return 0;
    float u0 = static_cast<float>(source.x) / tw;
    float u1 = static_cast<float>(source.x + source.w) / tw;
    float v0 = static_cast<float>(source.y) / th;
    float v1 = static_cast<float>(source.y + source.h) / th;
    // The opacity goes into the vertices; geometry leaves the texture's alpha modulation alone.
    Uint8 alpha = Opacity();
    bool blend = Blends(picture.opaque, useAlpha, alpha);
    PrepareTexture(texture, blend, alpha);
    SDL_Color c{255, 255, 255, alpha};
    auto vertex = [&](float x, float y, float u, float v) { return SDL_Vertex{{x, y}, c, {u, v}}; };
    // Four triangles around the centre rather than two: SDL's software renderer takes two
    // triangles that form an upright rectangle for a plain copy and loses mirroring and turns.
    const SDL_Vertex corners[5] = {
        vertex(static_cast<float>(x1), static_cast<float>(y1), u0, v0),
        vertex(static_cast<float>(x2), static_cast<float>(y2), u1, v0),
        vertex(static_cast<float>(x3), static_cast<float>(y3), u1, v1),
        vertex(static_cast<float>(x4), static_cast<float>(y4), u0, v1),
        vertex((x1 + x2 + x3 + x4) / 4.0f, (y1 + y2 + y3 + y4) / 4.0f, (u0 + u1) / 2, (v0 + v1) / 2),
    };
    const int triangles[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    kit::BindCurrentTarget();
    if (blend && kit::BlendGeometryInSoftware(texture, corners, 5, triangles, 12, alpha)) return 0;
    if (!blend && kit::CopyGeometryInSoftware(texture, corners, 5, triangles, 12)) return 0;
    return SDL_RenderGeometry(kit::GetVideo().renderer, texture, corners, 5, triangles, 12) == 0 ? 0 : -1;
}
