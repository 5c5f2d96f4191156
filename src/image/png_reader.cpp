// The PNG decoder: chunks, inflate, row filters and the conversion into 3 or 4 channels.
#include "image/png_reader.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

#include "image/image.h"
#include "image/picture_file.h"

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int32_t PNG_GREY = 0;
constexpr int32_t PNG_RGB = 2;
constexpr int32_t PNG_PALETTE = 3;
constexpr int32_t PNG_GREY_ALPHA = 4;
constexpr int32_t PNG_RGBA = 6;
constexpr uint32_t PNG_MAX_CHUNK = 0x7FFFFFFFu;
constexpr int32_t PALETTE_SIZE = 256;

uint32_t ReadBigEndian(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

struct PngHeader {
  int32_t width = 0;
  int32_t height = 0;
  int32_t colorType = 0;
  int32_t sourceChannels = 0; // bytes per pixel in the stream
};

struct PngState {
  PngHeader header;
  bool haveHeader = false;
  bool finished = false; // the compressed stream has ended
  uint8_t palette[PALETTE_SIZE][4] = {};
  int32_t paletteSize = 0;
  bool paletteAlpha = false;
  std::unique_ptr<uint8_t[]> raw; // filtered rows, each led by its filter byte
  size_t rawSize = 0;
  z_stream stream = {};
  bool streamOpen = false;

  ~PngState() {
    if (streamOpen) {
      inflateEnd(&stream);
    }
  }
};

int32_t ChannelsOfColorType(int32_t colorType) {
  switch (colorType) {
  case PNG_GREY:
  case PNG_PALETTE:
    return 1;
  case PNG_GREY_ALPHA:
    return 2;
  case PNG_RGB:
    return 3;
  case PNG_RGBA:
    return 4;
  default:
    return 0;
  }
}

HResult ReadHeader(PngState& state, const uint8_t* data, uint32_t length) {
  if (state.haveHeader || length != 13) {
    return HR_FAIL;
  }
  const uint32_t width = ReadBigEndian(data);
  const uint32_t height = ReadBigEndian(data + 4);
  const int32_t colorType = data[9];
  const int32_t channels = ChannelsOfColorType(colorType);
  // 8 bits per sample, deflate, adaptive filters, no interlacing.
  if (data[8] != 8 || channels == 0 || data[10] != 0 || data[11] != 0 || data[12] != 0 ||
      width == 0 || height == 0) {
    return HR_FAIL;
  }
  if (!PictureSizeAllowed(width, height)) {
    return HR_INVALIDARG;
  }
  state.header =
      PngHeader{static_cast<int32_t>(width), static_cast<int32_t>(height), colorType, channels};
  state.rawSize = static_cast<size_t>(height) * (1 + static_cast<size_t>(width) * channels);
  state.raw.reset(new (std::nothrow) uint8_t[state.rawSize]);
  if (!state.raw) {
    return HR_OUTOFMEMORY;
  }
  if (inflateInit(&state.stream) != Z_OK) {
    return HR_OUTOFMEMORY;
  }
  state.streamOpen = true;
  state.stream.next_out = state.raw.get();
  state.stream.avail_out = static_cast<uInt>(state.rawSize);
  state.haveHeader = true;
  return HR_OK;
}

HResult ReadPalette(PngState& state, const uint8_t* data, uint32_t length) {
  if (!state.haveHeader || length == 0 || length % 3 != 0 || length / 3 > PALETTE_SIZE) {
    return HR_FAIL;
  }
  state.paletteSize = static_cast<int32_t>(length / 3);
  for (int32_t k = 0; k < state.paletteSize; ++k) {
    std::memcpy(state.palette[k], data + 3 * k, 3);
    state.palette[k][3] = 255;
  }
  return HR_OK;
}

HResult ReadTransparency(PngState& state, const uint8_t* data, uint32_t length) {
  // Only palette transparency is kept; a colour key of the other types is ignored.
  if (state.header.colorType != PNG_PALETTE) {
    return HR_OK;
  }
  if (length > PALETTE_SIZE) {
    return HR_FAIL;
  }
  for (uint32_t k = 0; k < length; ++k) {
    state.palette[k][3] = data[k];
  }
  state.paletteAlpha = length > 0;
  return HR_OK;
}

HResult ReadImageData(PngState& state, const uint8_t* data, uint32_t length) {
  if (!state.haveHeader || (state.header.colorType == PNG_PALETTE && state.paletteSize == 0)) {
    return HR_FAIL;
  }
  if (state.finished || length == 0) {
    return HR_OK;
  }
  state.stream.next_in = const_cast<Bytef*>(data);
  state.stream.avail_in = length;
  const int result = inflate(&state.stream, Z_NO_FLUSH);
  if (result == Z_STREAM_END) {
    state.finished = true;
    return state.stream.total_out == state.rawSize ? HR_OK : HR_FAIL;
  }
  // A stream that wants more room than the rows need is malformed.
  if (result != Z_OK || (state.stream.avail_out == 0 && state.stream.avail_in > 0)) {
    return result == Z_MEM_ERROR ? HR_OUTOFMEMORY : HR_FAIL;
  }
  return HR_OK;
}

uint8_t Paeth(int32_t left, int32_t up, int32_t upLeft) {
  const int32_t estimate = left + up - upLeft;
  const int32_t toLeft = estimate > left ? estimate - left : left - estimate;
  const int32_t toUp = estimate > up ? estimate - up : up - estimate;
  const int32_t toUpLeft = estimate > upLeft ? estimate - upLeft : upLeft - estimate;
  if (toLeft <= toUp && toLeft <= toUpLeft) {
    return static_cast<uint8_t>(left);
  }
  return static_cast<uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Reverses the row filters in place; false for an unknown filter.
bool Unfilter(PngState& state) {
  const size_t pixelBytes = static_cast<size_t>(state.header.sourceChannels);
  const size_t rowBytes = static_cast<size_t>(state.header.width) * pixelBytes;
  const uint8_t* previous = nullptr;
  for (int32_t y = 0; y < state.header.height; ++y) {
    uint8_t* row = state.raw.get() + static_cast<size_t>(y) * (rowBytes + 1);
    const uint8_t filter = row[0];
    uint8_t* pixels = row + 1;
    for (size_t k = 0; k < rowBytes; ++k) {
      const int32_t left = k >= pixelBytes ? pixels[k - pixelBytes] : 0;
      const int32_t up = previous != nullptr ? previous[k] : 0;
      const int32_t upLeft = previous != nullptr && k >= pixelBytes ? previous[k - pixelBytes] : 0;
      switch (filter) {
      case 0:
        break;
      case 1:
        pixels[k] = static_cast<uint8_t>(pixels[k] + left);
        break;
      case 2:
        pixels[k] = static_cast<uint8_t>(pixels[k] + up);
        break;
      case 3:
        pixels[k] = static_cast<uint8_t>(pixels[k] + (left + up) / 2);
        break;
      case 4:
        pixels[k] = static_cast<uint8_t>(pixels[k] + Paeth(left, up, upLeft));
        break;
      default:
        return false;
      }
    }
    previous = pixels;
  }
  return true;
}

int32_t OutputChannels(const PngState& state) {
  switch (state.header.colorType) {
  case PNG_GREY_ALPHA:
  case PNG_RGBA:
    return 4;
  case PNG_PALETTE:
    return state.paletteAlpha ? 4 : 3;
  default:
    return 3;
  }
}

void ConvertPixel(const PngState& state, const uint8_t* source, uint8_t* target, int32_t channels) {
  switch (state.header.colorType) {
  case PNG_GREY:
    target[0] = target[1] = target[2] = source[0];
    break;
  case PNG_GREY_ALPHA:
    target[0] = target[1] = target[2] = source[0];
    target[3] = source[1];
    break;
  case PNG_PALETTE:
    // An index past the palette reads as black, as decoders commonly do.
    if (source[0] < state.paletteSize) {
      std::memcpy(target, state.palette[source[0]], channels);
    } else {
      std::memset(target, 0, channels);
      if (channels == 4) {
        target[3] = 255;
      }
    }
    break;
  default:
    std::memcpy(target, source, channels);
    break;
  }
}

HResult ConvertRows(const PngState& state, Image* image) {
  const PngHeader& header = state.header;
  const int32_t channels = OutputChannels(state);
  const size_t pixelCount = static_cast<size_t>(header.width) * header.height;
  std::unique_ptr<uint8_t[]> converted(new (std::nothrow) uint8_t[pixelCount * channels]);
  if (!converted) {
    return HR_OUTOFMEMORY;
  }
  const size_t sourceRow = 1 + static_cast<size_t>(header.width) * header.sourceChannels;
  const size_t targetRow = static_cast<size_t>(header.width) * channels;
  for (int32_t y = 0; y < header.height; ++y) {
    const uint8_t* source = state.raw.get() + static_cast<size_t>(y) * sourceRow + 1;
    uint8_t* target = converted.get() + static_cast<size_t>(y) * targetRow;
    for (int32_t x = 0; x < header.width; ++x) {
      ConvertPixel(state, source + static_cast<size_t>(x) * header.sourceChannels,
                   target + static_cast<size_t>(x) * channels, channels);
    }
  }
  return StoreTopDownPixels(image, converted.get(), header.width, header.height, channels,
                            targetRow);
}

HResult ReadChunk(PngState& state, const uint8_t* type, const uint8_t* data, uint32_t length) {
  if (std::memcmp(type, "IHDR", 4) == 0) {
    return ReadHeader(state, data, length);
  }
  if (std::memcmp(type, "PLTE", 4) == 0) {
    return ReadPalette(state, data, length);
  }
  if (std::memcmp(type, "tRNS", 4) == 0) {
    return ReadTransparency(state, data, length);
  }
  if (std::memcmp(type, "IDAT", 4) == 0) {
    return ReadImageData(state, data, length);
  }
  // Unknown critical chunks (upper-case first letter) cannot be skipped safely.
  return (type[0] & 0x20) != 0 ? HR_OK : HR_FAIL;
}

HResult DecodePngChunks(const uint8_t* data, size_t size, Image* image) {
  if (size < sizeof PNG_SIGNATURE || std::memcmp(data, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
    return HR_FAIL;
  }
  PngState state;
  size_t offset = sizeof PNG_SIGNATURE;
  while (true) {
    if (size - offset < 12) {
      return HR_FAIL;
    }
    const uint32_t length = ReadBigEndian(data + offset);
    if (length > PNG_MAX_CHUNK || length > size - offset - 12) {
      return HR_FAIL;
    }
    const uint8_t* type = data + offset + 4;
    const uint8_t* body = type + 4;
    if (crc32(0, type, length + 4) != ReadBigEndian(body + length)) {
      return HR_FAIL;
    }
    if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    const HResult read = ReadChunk(state, type, body, length);
    if (read != HR_OK) {
      return read;
    }
    offset += 12 + static_cast<size_t>(length);
  }
  if (!state.finished || !Unfilter(state)) {
    return HR_FAIL;
  }
  return ConvertRows(state, image);
}

} // namespace

HResult DecodePng(const uint8_t* data, size_t size, Image* image) {
  if (image == nullptr || (data == nullptr && size > 0)) {
    return HR_POINTER;
  }
  image->ClearPixels();
  const HResult result = DecodePngChunks(data, size, image);
  if (Failed(result)) {
    image->ClearPixels();
  }
  return result;
}
