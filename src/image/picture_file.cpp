// The portable half of picture files: path and size checks, and the flip into the Image's
// bottom-first order.
#include "image/picture_file.h"

#include <cstring>
#include <new>

#include "image/image.h"

HResult BeginPictureLoad(const char* path, Image* image) {
  if (image == nullptr) {
    return HR_POINTER;
  }
  image->ClearPixels();
  if (path == nullptr || path[0] == '\0') {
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
