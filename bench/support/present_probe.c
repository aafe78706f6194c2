/* Loaded with LD_PRELOAD into a program under measurement: counts presents, that is calls of
 * SDL_RenderPresent, and of SDL_UpdateWindowSurface or SDL_UpdateWindowSurfaceRects made
 * outside it (a program that shows its own window surface, whole or in part).
 * PRESENT_PROBE_EXIT_AFTER=N ends the process right after the Nth present; with
 * PRESENT_PROBE_SKIP=K it first prints the frames per second between presents K and N.
 * PRESENT_PROBE_LOG=file writes the time of each present from the Kth on, in ms. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void SDL_Renderer;
typedef void SDL_Window;
typedef struct SDL_Rect SDL_Rect;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static int insideRenderPresent = 0;

static void Counted(void) {
    static long presents = 0;
    static double skipTime = 0;
    static FILE* log = NULL;
    ++presents;
    /* PRESENT_PROBE_LOG=file: the time of every present after the skipped ones, in ms. */
    const char* logPath = getenv("PRESENT_PROBE_LOG");
    const char* skipped = getenv("PRESENT_PROBE_SKIP");
    if (logPath != NULL && (skipped == NULL || presents >= atol(skipped))) {
        if (log == NULL) log = fopen(logPath, "w");
        if (log != NULL) fprintf(log, "%.3f\n", Now() * 1000);
        if (log != NULL) fflush(log);
    }
    const char* skip = getenv("PRESENT_PROBE_SKIP");
    const char* after = getenv("PRESENT_PROBE_EXIT_AFTER");
    if (skip != NULL && presents == atol(skip)) skipTime = Now();
    if (after != NULL && presents >= atol(after)) {
        if (skip != NULL) {
            fprintf(stderr, "fps %.2f\n", (presents - atol(skip)) / (Now() - skipTime));
        }
        fflush(stderr);
        _exit(0);
    }
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*) = NULL;
    if (real == NULL) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    insideRenderPresent = 1;
    real(renderer);
    insideRenderPresent = 0;
    Counted();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*real)(SDL_Window*) = NULL;
    if (real == NULL) real = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int result = real(window);
    if (!insideRenderPresent) Counted();
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*real)(SDL_Window*, const SDL_Rect*, int) = NULL;
    if (real == NULL)
        real = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    if (!insideRenderPresent) Counted();
    return result;
}
