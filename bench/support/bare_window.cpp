// The baselines of the benchmarks: a bare SDL program that opens a 1920x1080 window as SDL
// sets it up by default. Without arguments it presents cleared frames with vsync on until the
// present probe ends it; with `--software-frames N` it draws N bare frames with SDL's software
// renderer (clear a target texture, copy it to the window, present) and prints the
// milliseconds per frame.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    bool software = argc == 3 && std::strcmp(argv[1], "--software-frames") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1080, SDL_WINDOW_SHOWN);
    // BARE_VSYNC=0: presents as fast as it can, for the time of a bare frame.
    const char* vsync = std::getenv("BARE_VSYNC");
    Uint32 flags = software                              ? SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE
                   : vsync != nullptr && vsync[0] == '0' ? 0u
                                                         : SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    if (renderer == nullptr) return 1;
    if (software) {
        SDL_Texture* back = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1920, 1080);
        int frames = std::atoi(argv[2]);
        Uint64 start = SDL_GetPerformanceCounter();
        for (int i = 0; i < frames; ++i) {
            SDL_SetRenderTarget(renderer, back);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, back, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
        std::printf("%.4f\n", seconds * 1000 / frames);
        SDL_Quit();
        return 0;
    }
    for (int frame = 0; frame < 100000; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_Quit();
    return 0;
}
