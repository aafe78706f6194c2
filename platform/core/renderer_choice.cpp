#include "platform/core/renderer_choice.h"

#include <glob.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/kit_state.h"
#include "platform/render/canvas.h"

namespace kit {
namespace {

bool AnyPathMatches(const char* pattern) {
    glob_t found{};
    bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// Without a device node of a graphics card, OpenGL can only be drawn in software; telling
// that beforehand spares starting OpenGL just to find out.
bool NoGraphicsDevice() { return !AnyPathMatches("/dev/dri/*") && !AnyPathMatches("/dev/nvidia[0-9]*"); }

// The OpenGL implementation's name when the renderer draws through OpenGL; empty otherwise.
std::string OpenGlName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

bool IsSoftwareRasteriser(const std::string& glName) {
    for (const char* word : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (glName.find(word) != std::string::npos) return true;
    }
    return false;
}

// SDL would show the software renderer's window surface through a texture of an OpenGL
// renderer of its own, which costs more than all the drawing; the window system's own
// framebuffer (shared memory under X) shows it directly. A value set by the user stands.
void ShowSurfaceDirectly() { SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT); }

// SDL's software renderer, drawing on the kit's own buffers rather than on the window.
SDL_Renderer* Software(int w, int h) {
    ShowSurfaceDirectly();
    return CreateCanvasRenderer(w, h);
}

SDL_Renderer* Software(int w, int h, const char* why) {
    SDL_Renderer* renderer = Software(w, h);
    if (renderer != nullptr) Log("Renderer: SDL's software renderer, as %s", why);
    return renderer;
}

}  // namespace

SDL_Renderer* CreateFastestRenderer(SDL_Window* window, Uint32 flags, int w, int h) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked != nullptr && asked[0] != '\0') {
        bool software = SDL_strcasecmp(asked, "software") == 0;
        SDL_Renderer* renderer = software ? Software(w, h) : SDL_CreateRenderer(window, -1, flags);
        if (renderer == nullptr) return Software(w, h, "the renderer SDL_RENDER_DRIVER asks for cannot be made");
        Log("Renderer: %s, as SDL_RENDER_DRIVER asks", asked);
        return renderer;
    }
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced != nullptr && forced[0] != '\0' && std::strcmp(forced, "0") != 0) {
        return Software(w, h, "OpenGL is forced to draw in software (LIBGL_ALWAYS_SOFTWARE)");
    }
    if (NoGraphicsDevice()) return Software(w, h, "there is no graphics device (no /dev/dri, no /dev/nvidia)");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) return Software(w, h, "no hardware renderer could be made");
    std::string glName = OpenGlName(renderer);
    if (IsSoftwareRasteriser(glName)) {
        SDL_DestroyRenderer(renderer);
        std::string why = "OpenGL here is a software rasteriser (" + glName + ")";
        return Software(w, h, why.c_str());
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    Log("Renderer: %s, the hardware renderer%s%s", info.name, glName.empty() ? "" : " on ", glName.c_str());
    return renderer;
}

}  // namespace kit
