// DebugLog's output on Windows: the system debugger output.
#include <windows.h>

#include "image/debug_log.h"

void WriteDebugText(const char* text) {
  OutputDebugStringA(text);
}
