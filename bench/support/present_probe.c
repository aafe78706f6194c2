/* Loaded with LD_PRELOAD into a program under measurement: counts SDL_RenderPresent calls.
 * PRESENT_PROBE_EXIT_AFTER=N ends the process right after the Nth present; with
 * PRESENT_PROBE_SKIP=K it first prints the frames per second between presents K and N. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void SDL_Renderer;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*) = NULL;
    static long presents = 0;
    static double skipTime = 0;
    if (real == NULL) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    ++presents;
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
