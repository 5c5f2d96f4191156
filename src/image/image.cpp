// The picture type's serialised form and the decoding of TEX resources (outer header, optional
// zlib stream, serialised Image).
#include "image/image.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

#include "image/byte_cursor.h"

namespace {

constexpr uint8_t IMAGE_MAGIC = 0x47;
constexpr int8_t IMAGE_VERSION = 1;
// Magic, version, width, height, channels.
constexpr int32_t IMAGE_HEADER_BYTES = 14;
// Header length, version, compression, reserved, inflated length.
constexpr int32_t TEX_HEADER_BYTES = 8;
constexpr int32_t TEX_COMPRESSION_OFFSET = 2;
constexpr int32_t TEX_INFLATED_LENGTH_OFFSET = 4;

// Width x height x channels, or -1 when a side is not positive, the channel count is not one
// OpenGL can take as RGB or RGBA, or the product does not fit 32 bits.
int64_t PixelBytes(int32_t width, int32_t height, int32_t channels) {
  if (width < 1 || height < 1 || (channels != 3 && channels != 4))
    return -1;
  // Two 31-bit sides fit 64 bits, but times four channels they may not: test before multiplying.
  const int64_t pixelCount = static_cast<int64_t>(width) * height;
  return pixelCount <= INT32_MAX / channels ? pixelCount * channels : -1;
}

uint32_t ReadUint32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

HResult InflateResult(int zlibResult) {
  switch (zlibResult) {
  case Z_OK:
    return HR_OK;
  case Z_MEM_ERROR:
    return HR_OUTOFMEMORY;
  case Z_BUF_ERROR:
  case Z_DATA_ERROR:
    return HR_INVALIDARG;
  default:
    return HR_FAIL;
  }
}

} // namespace

Image::~Image() {
  delete[] pixels;
}

void Image::ClearPixels() {
  delete[] pixels;
  pixels = nullptr;
  width = 0;
  height = 0;
  channels = 0;
}

void Image::Reset() {
  ClearPixels();
  name.Clear();
  texId = 0;
  dirty = true;
}

bool Image::SetName(const char* text) {
  const auto length = static_cast<int32_t>(std::strlen(text)) + 1;
  if (!name.Reserve(length, false))
    return false;
  std::memcpy(name.data, text, static_cast<size_t>(length));
  name.used = length;
  return true;
}

const char* Image::NameText() const {
  const bool terminated = name.data != nullptr && name.used > 0 && name.used <= name.capacity &&
                          std::memchr(name.data, 0, static_cast<size_t>(name.used)) != nullptr;
  return terminated ? reinterpret_cast<const char*>(name.data) : "";
}

HResult Image::Serialize(bool write, uint8_t* buffer, int32_t bufferSize, int32_t* sizeAccumulator,
                         bool sizeOnly) {
  if (sizeOnly) {
    if (Failed(name.Serialize(write, nullptr, 0, sizeAccumulator, true)))
      return HR_FAIL;
    if (sizeAccumulator != nullptr) {
      *sizeAccumulator +=
          static_cast<int32_t>(IMAGE_HEADER_BYTES + int64_t{width} * height * channels);
    }
    return HR_OK;
  }
  ByteCursor cursor(buffer, bufferSize);
  const HResult result = write ? WriteTo(cursor) : ReadFrom(cursor);
  if (Failed(result))
    return result;
  if (sizeAccumulator != nullptr)
    *sizeAccumulator += cursor.Position();
  return HR_OK;
}

HResult Image::WriteTo(ByteCursor& cursor) {
  const bool empty = width == 0 && height == 0 && channels == 0;
  const int64_t bytes = empty ? 0 : PixelBytes(width, height, channels);
  if (bytes < 0 || (bytes > 0 && pixels == nullptr))
    return HR_FAIL;
  const uint8_t start[2] = {IMAGE_MAGIC, static_cast<uint8_t>(IMAGE_VERSION)};
  if (!cursor.Write(start, 2) || !cursor.WriteInt32(width) || !cursor.WriteInt32(height) ||
      !cursor.WriteInt32(channels)) {
    return HR_FAIL;
  }
  int32_t nameBytes = 0;
  if (Failed(name.Serialize(true, cursor.Here(), cursor.Remaining(), &nameBytes, false))) {
    return HR_FAIL;
  }
  cursor.Skip(nameBytes);
  return cursor.Write(pixels, static_cast<int32_t>(bytes)) ? HR_OK : HR_FAIL;
}

HResult Image::ReadFrom(ByteCursor& cursor) {
  const HResult result = ReadFields(cursor);
  if (Failed(result))
    Reset();
  return result;
}

HResult Image::ReadFields(ByteCursor& cursor) {
  const int32_t payloadBytes = cursor.Remaining();
  uint8_t start[2] = {};
  Reset();
  if (!cursor.Read(start, 2))
    return HR_FAIL;
  if (start[0] != IMAGE_MAGIC || static_cast<int8_t>(start[1]) > IMAGE_VERSION)
    return HR_FAIL;
  int32_t newWidth = 0;
  int32_t newHeight = 0;
  int32_t newChannels = 0;
  if (!cursor.ReadInt32(&newWidth) || !cursor.ReadInt32(&newHeight) ||
      !cursor.ReadInt32(&newChannels)) {
    return HR_FAIL;
  }
  const int64_t bytes = PixelBytes(newWidth, newHeight, newChannels);
  if (bytes < 0)
    return HR_FAIL;
  // A payload of exactly header and pixels carries no name block.
  if (payloadBytes != IMAGE_HEADER_BYTES + bytes) {
    int32_t nameBytes = 0;
    const HResult named =
        name.Serialize(false, cursor.Here(), cursor.Remaining(), &nameBytes, false);
    if (Failed(named))
      return named == HR_OUTOFMEMORY ? named : HR_FAIL;
    cursor.Skip(nameBytes);
  }
  if (bytes > cursor.Remaining())
    return HR_FAIL;
  pixels = new (std::nothrow) uint8_t[bytes];
  if (pixels == nullptr)
    return HR_OUTOFMEMORY;
  cursor.Read(pixels, static_cast<int32_t>(bytes));
  width = newWidth;
  height = newHeight;
  channels = newChannels;
  return HR_OK;
}

HResult Image::LoadPacked(const uint8_t* data, int32_t size) {
  if (data == nullptr || size <= TEX_COMPRESSION_OFFSET || data[0] > size) {
    Reset();
    return HR_FAIL;
  }
  const int32_t headerBytes = data[0];
  // Reading never writes through the buffer; Serialize takes one pointer for both directions.
  auto* payload = const_cast<uint8_t*>(data) + headerBytes;
  const int32_t payloadBytes = size - headerBytes;
  if (data[TEX_COMPRESSION_OFFSET] == 0)
    return Serialize(false, payload, payloadBytes, nullptr, false);
  const HResult result =
      size < TEX_HEADER_BYTES ? HR_FAIL : LoadInflated(data, payload, payloadBytes);
  if (Failed(result))
    Reset();
  return result;
}

HResult Image::LoadInflated(const uint8_t* data, const uint8_t* payload, int32_t payloadBytes) {
  const uint32_t inflatedBytes = ReadUint32(data + TEX_INFLATED_LENGTH_OFFSET);
  // A length beyond any picture this program draws is memory it will not ask for.
  if (inflatedBytes > MAX_INFLATED_BYTES)
    return HR_OUTOFMEMORY;
  std::unique_ptr<uint8_t[]> inflated(new (std::nothrow) uint8_t[inflatedBytes + 1]);
  if (!inflated)
    return HR_OUTOFMEMORY;
  uLongf inflatedLength = inflatedBytes;
  const HResult result = InflateResult(
      uncompress(inflated.get(), &inflatedLength, payload, static_cast<uLong>(payloadBytes)));
  if (Failed(result))
    return result;
  return Serialize(false, inflated.get(), static_cast<int32_t>(inflatedLength), nullptr, false);
}
