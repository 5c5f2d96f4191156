// The picture type: pixels bottom row first, 3 (RGB) or 4 (RGBA) bytes each, with its OpenGL
// texture name and a name for log lines; and its TEX resource form.
#pragma once

#include <cstdint>

#include "common/result.h"
#include "image/serializable.h"

class Image : public Serializable {
 public:
  Image() = default;
  ~Image() override;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  HResult Serialize(bool write, uint8_t* buffer, int32_t bufferSize, int32_t* sizeAccumulator,
                    bool sizeOnly) override;

  // Decodes a TEX resource held in memory. On failure the image is left empty.
  HResult LoadPacked(const uint8_t* data, int32_t size);

  // Loads the TEX resource of that name from the program's own resources; HR_FAIL when missing.
  HResult LoadFromResource(const char* name);

  // Frees the pixels and zeroes the size; the texture name and the dirty mark are left alone.
  void ClearPixels();

  bool HasPixels() const { return pixels != nullptr; }

  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;
  uint8_t* pixels = nullptr;
  uint32_t texId = 0;
  bool dirty = true;
  ByteBlock name;
};
