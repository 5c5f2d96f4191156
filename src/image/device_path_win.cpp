// Windows' reserved device names, refused as picture paths: opening CON or \\.\PIPE\x "for
// reading" would wait on a console or a pipe instead of reading a file.
#include "image/device_path_win.h"

#include <cctype>
#include <cstring>

namespace {

// Reserved device names of the system, matched before any extension.
constexpr const char* DEVICE_NAMES[] = {"CON",  "PRN",  "AUX",  "NUL",    "COM1",   "COM2", "COM3",
                                        "COM4", "COM5", "COM6", "COM7",   "COM8",   "COM9", "LPT1",
                                        "LPT2", "LPT3", "LPT4", "LPT5",   "LPT6",   "LPT7", "LPT8",
                                        "LPT9", "COM0", "LPT0", "CONIN$", "CONOUT$"};

bool SameTextIgnoringCase(const char* text, size_t length, const char* name) {
  if (std::strlen(name) != length) {
    return false;
  }
  for (size_t k = 0; k < length; ++k) {
    if (std::toupper(static_cast<unsigned char>(text[k])) != name[k]) {
      return false;
    }
  }
  return true;
}

const char* LastComponent(const char* path) {
  const char* last = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') {
      last = p + 1;
    }
  }
  return last;
}

// The name before the first dot, with trailing spaces dropped as the system drops them.
size_t StemLength(const char* component) {
  size_t length = std::strcspn(component, ".");
  while (length > 0 && component[length - 1] == ' ') {
    --length;
  }
  return length;
}

} // namespace

bool IsDevicePath(const char* path) {
  if (path == nullptr) {
    return false;
  }
  if (std::strncmp(path, "\\\\.\\", 4) == 0 || std::strncmp(path, "\\\\?\\", 4) == 0 ||
      std::strncmp(path, "//./", 4) == 0 || std::strncmp(path, "//?/", 4) == 0) {
    return true;
  }
  const char* component = LastComponent(path);
  const size_t stem = StemLength(component);
  for (const char* name : DEVICE_NAMES) {
    if (SameTextIgnoringCase(component, stem, name)) {
      return true;
    }
  }
  return false;
}
