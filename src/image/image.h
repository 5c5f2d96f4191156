// The picture type: pixels bottom row first, 3 (RGB) or 4 (RGBA) bytes each, with its OpenGL
// texture name and a name for log lines; and its TEX resource form.
#pragma once

#include <cstdint>

#include "common/result.h"
#include "image/serializable.h"

// The largest inflated payload LoadPacked will allocate: a 4096 x 4096 RGBA picture and more.
constexpr uint32_t MAX_INFLATED_BYTES = uint32_t{1} << 27;

class Image : public Serializable {
public:
  Image() = default;
  ~Image() override;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Serialised form: magic 0x47, version 1, width, height, channels (int32), the name block,
  // then the pixels. Reading accepts versions up to 1 and payloads without a name block (exactly
  // 14 + pixel bytes long); it fails with HR_FAIL for a wrong magic or version, a short buffer,
  // sides below 1, channels other than 3 or 4, pixel bytes beyond 32 bits or a bad name block,
  // with HR_OUTOFMEMORY when the pixels cannot be had, and leaves the image empty on failure.
  HResult Serialize(bool write, uint8_t* buffer, int32_t bufferSize, int32_t* sizeAccumulator,
                    bool sizeOnly) override;

  // Decodes a TEX resource held in memory. HR_FAIL for a short or inconsistent resource,
  // HR_OUTOFMEMORY when the inflated payload cannot be had (or is declared larger than
  // MAX_INFLATED_BYTES), HR_INVALIDARG for a corrupt zlib stream or one longer than declared,
  // else the read's result. On failure the image is left empty.
  HResult LoadPacked(const uint8_t* data, int32_t size);

  // Loads the TEX resource of that name from the program's own resources; HR_FAIL when missing.
  HResult LoadFromResource(const char* name);

  // Frees the pixels and zeroes the size; the texture name and the dirty mark are left alone.
  void ClearPixels();

  // Empties the image as a failed read leaves it: no pixels, size 0, no name, texId 0, dirty.
  void Reset();

  // Sets the name to a copy of text and its NUL; false when the memory cannot be had.
  bool SetName(const char* text);

  // The name for log lines; an empty text when there is none or it is not NUL-terminated.
  const char* NameText() const;

  bool HasPixels() const { return pixels != nullptr; }

  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;
  uint8_t* pixels = nullptr;
  uint32_t texId = 0;
  bool dirty = true;
  ByteBlock name;

private:
  HResult WriteTo(ByteCursor& cursor);
  HResult ReadFrom(ByteCursor& cursor);
  HResult ReadFields(ByteCursor& cursor);
  HResult LoadInflated(const uint8_t* data, const uint8_t* payload, int32_t payloadBytes);
};
