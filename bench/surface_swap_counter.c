/* A preloaded counter of the frames a program shows on each of its surfaces: it wraps
 * eglSwapBuffers and glXSwapBuffers and writes a line "swaps first_seconds last_seconds" per
 * surface to the file named by SWAP_COUNT_FILE, afresh every half second, since the programs end
 * by a signal that leaves no exit handler to run. Used by bench/wayland_fps; not part of the
 * program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define MOST_SURFACES 16

struct SurfaceCount {
  void* surface;
  long swaps;
  double first;
  double last;
};

static struct SurfaceCount counts[MOST_SURFACES];
static int surfaces;
static double written;

static void WriteCounts(void);

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static struct SurfaceCount* CountOf(void* surface) {
  for (int k = 0; k < surfaces; ++k) {
    if (counts[k].surface == surface) {
      return &counts[k];
    }
  }
  if (surfaces == MOST_SURFACES) {
    return NULL;
  }
  counts[surfaces].surface = surface;
  return &counts[surfaces++];
}

// Counts a swap of the surface.
static void Count(void* surface) {
  struct SurfaceCount* count = CountOf(surface);
  if (count == NULL) {
    return;
  }
  count->last = Now();
  if (count->swaps++ == 0) {
    count->first = count->last;
  }
  if (count->last - written >= 0.5) {
    WriteCounts();
    written = count->last;
  }
}

unsigned eglSwapBuffers(void* display, void* surface) {
  static unsigned (*real)(void*, void*);
  if (real == NULL) {
    real = (unsigned (*)(void*, void*))dlsym(RTLD_NEXT, "eglSwapBuffers");
  }
  const unsigned swapped = real(display, surface);
  Count(surface);
  return swapped;
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  static void (*real)(void*, unsigned long);
  if (real == NULL) {
    real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
  }
  real(display, drawable);
  Count((void*)drawable);
}

static void WriteCounts(void) {
  const char* path = getenv("SWAP_COUNT_FILE");
  FILE* file = path != NULL ? fopen(path, "w") : NULL;
  if (file == NULL) {
    return;
  }
  for (int k = 0; k < surfaces; ++k) {
    fprintf(file, "%ld %.6f %.6f\n", counts[k].swaps, counts[k].first, counts[k].last);
  }
  fclose(file);
}
