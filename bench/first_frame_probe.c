/* Preloaded into vela by bench/idle_title.sh: prints, to standard error, the time from the
   process's start to the second present of the window's renderer (the first is the black of
   a new window, the second the game's first frame). It forwards every call unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static double seconds(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static double started;

__attribute__((constructor)) static void remember_start(void) { started = seconds(CLOCK_MONOTONIC); }

void SDL_RenderPresent(void* renderer) {
    static int presents = 0;
    static void (*present)(void*) = 0;
    if (!present) present = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    present(renderer);
    if (++presents == 2) fprintf(stderr, "first frame: %.1f ms after start\n", 1000 * (seconds(CLOCK_MONOTONIC) - started));
}
