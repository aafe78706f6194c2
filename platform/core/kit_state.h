// State shared by the real kit's concerns. Never included by the program's own code.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace kit {

struct Settings {
    bool logFile = false;
    bool runWhileInactive = false;
    bool windowed = true;
    std::string title = "Sorvik";
    int width = 640;
    int height = 480;
    int colorBits = 32;
    int refreshRate = 60;
    bool vsync = true;
    bool colorKey = false;
    bool allowSecondInstance = true;
    std::string className;
};

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* backBuffer = nullptr;  // what drawing goes to
    SDL_Texture* visible = nullptr;     // the last presented frame
    int width = 0;                      // the buffers' size in pixels
    int height = 0;
    int target = -2;  // BackBufferTarget or VisibleBufferTarget
    bool bilinear = false;
    int blendMode = 0;
    int blendParam = 255;
    bool software = false;           // SDL's software renderer draws
    SDL_Texture* scratch = nullptr;  // a target for drawing in steps, grown as needed
    // With the software renderer the buffers are the kit's own memory (render/canvas.h) and
    // the two textures above stay null.
    SDL_Surface* canvas = nullptr;  // what the renderer draws on: the current target's pixels
    SDL_Surface* shown = nullptr;   // the visible pixels, for copying to the window
    std::uint32_t* backPixels = nullptr;
    std::uint32_t* visiblePixels = nullptr;
};

Settings& GetSettings();
Video& GetVideo();

// True between a successful InitializePlatform and ShutdownPlatform.
bool IsUp();

// The window has been closed (or a quit event arrived).
bool QuitRequested();

// Drawing, loading, key reading and sound playing call this first: while the window is
// inactive and running in the background is off, it pumps events until the window is active.
void WaitWhileInactive();

// Reads pending window events; keeps the active flag and the key state up to date.
void PollEvents();

// Points drawing at the current target (back buffer or visible buffer).
void BindCurrentTarget();

// Shows the last presented frame again, as it was presented (a window uncovered while the
// program waits needs its picture back).
void ShowVisibleBuffer();

// A kit log line: always to standard error, and to "Log.txt" in the working directory when
// the log file is switched on.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kit
