// The portable half of picture files: path and size checks, and the flip into the Image's
// bottom-first order.
#include "image/picture_file.h"

#include <cctype>
#include <cstring>
#include <new>

#include "image/image.h"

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

HResult BeginPictureLoad(const char* path, Image* image) {
  if (image == nullptr) {
    return HR_POINTER;
  }
  image->ClearPixels();
  if (path == nullptr || path[0] == '\0' || IsDevicePath(path)) {
    return HR_INVALIDARG;
  }
  return HR_OK;
}

bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= PICTURE_MAX_SIDE && height <= PICTURE_MAX_SIDE &&
         width * height <= PICTURE_MAX_PIXELS;
}

HResult StoreTopDownPixels(Image* image, const uint8_t* rows, int32_t width, int32_t height,
                           int32_t channels, size_t stride) {
  image->ClearPixels();
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  uint8_t* pixels = new (std::nothrow) uint8_t[rowBytes * height];
  if (pixels == nullptr) {
    return HR_OUTOFMEMORY;
  }
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(pixels + static_cast<size_t>(height - 1 - y) * rowBytes,
                rows + static_cast<size_t>(y) * stride, rowBytes);
  }
  image->pixels = pixels;
  image->width = width;
  image->height = height;
  image->channels = channels;
  image->dirty = true;
  return HR_OK;
}
