/* A preloaded counter of the frames an X11 program shows: it wraps glXSwapBuffers, notes the
 * time of the first and the last swap, and at exit writes "swaps first_seconds last_seconds" to
 * the file named by SWAP_COUNT_FILE. Used by bench/x11_fps; not part of the program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long swaps;
static double first;
static double last;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  static void (*real)(void*, unsigned long);
  if (real == NULL) {
    real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
  }
  real(display, drawable);
  last = Now();
  if (swaps++ == 0) {
    first = last;
  }
}

__attribute__((destructor)) static void Report(void) {
  const char* path = getenv("SWAP_COUNT_FILE");
  FILE* file = path != NULL ? fopen(path, "w") : NULL;
  if (file != NULL) {
    fprintf(file, "%ld %.6f %.6f\n", swaps, first, last);
    fclose(file);
  }
}
