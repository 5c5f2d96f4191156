// DebugLog's formatting; the text goes out through the platform's WriteDebugText.
#include <cstdarg>
#include <cstdio>

#include "image/debug_log.h"
#include "image/texture_manager.h"

void DebugLog(const char* format, ...) {
  char text[DEBUG_LOG_BUFFER_SIZE];
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf cuts longer output and always ends the text.
  if (std::vsnprintf(text, sizeof text, format, arguments) < 0)
    text[0] = '\0';
  va_end(arguments);
  WriteDebugText(text);
}
