// DebugLog's output where there is no system debugger output: standard error.
#include <cstdio>

#include "image/debug_log.h"

void WriteDebugText(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}
