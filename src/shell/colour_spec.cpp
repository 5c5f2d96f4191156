// Reading numeric colour specifications. Hex digits of one channel are scaled to its full range
// as X scales them: "#F00" and "rgb:f/0/0" are full red, like "#FF0000".
#include "shell/colour_spec.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MAX_CHANNEL_DIGITS = 4;

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// `digits` hex digits as a channel from 0 to 1; false when one is not a hex digit.
bool HexChannel(const char* text, int digits, double* channel) {
  if (digits < 1 || digits > MAX_CHANNEL_DIGITS) {
    return false;
  }
  uint32_t value = 0;
  for (int k = 0; k < digits; ++k) {
    const int digit = HexValue(text[k]);
    if (digit < 0) {
      return false;
    }
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  *channel = value / (std::pow(16.0, digits) - 1);
  return true;
}

uint8_t Byte(double channel) {
  return static_cast<uint8_t>(std::lround(channel * 255));
}

int32_t Pack(const double channels[3]) {
  return Byte(channels[0]) | (Byte(channels[1]) << 8) | (Byte(channels[2]) << 16);
}

// "#" or nothing, then three channels of equal width in one run of 3, 6, 9 or 12 digits.
bool ReadHexRun(const char* digits, int32_t* colour) {
  const size_t length = std::strlen(digits);
  if (length == 0 || length % 3 != 0 || length / 3 > MAX_CHANNEL_DIGITS) {
    return false;
  }
  const int width = static_cast<int>(length / 3);
  double channels[3] = {};
  for (int c = 0; c < 3; ++c) {
    if (!HexChannel(digits + c * width, width, &channels[c])) {
      return false;
    }
  }
  *colour = Pack(channels);
  return true;
}

// "rgb:R/G/B", each channel 1 to 4 hex digits of its own width.
bool ReadRgbForm(const char* text, int32_t* colour) {
  double channels[3] = {};
  const char* cursor = text;
  for (int c = 0; c < 3; ++c) {
    const char* end = c < 2 ? std::strchr(cursor, '/') : cursor + std::strlen(cursor);
    if (end == nullptr || !HexChannel(cursor, static_cast<int>(end - cursor), &channels[c])) {
      return false;
    }
    cursor = end + 1;
  }
  *colour = Pack(channels);
  return true;
}

// "rgbi:r/g/b", each channel a decimal number from 0 to 1.
bool ReadRgbiForm(const char* text, int32_t* colour) {
  double channels[3] = {};
  const char* cursor = text;
  for (int c = 0; c < 3; ++c) {
    char* end = nullptr;
    errno = 0;
    channels[c] = std::strtod(cursor, &end);
    const char expected = c < 2 ? '/' : '\0';
    if (end == cursor || *end != expected || errno == ERANGE || !(channels[c] >= 0) ||
        channels[c] > 1) {
      return false;
    }
    cursor = end + 1;
  }
  *colour = Pack(channels);
  return true;
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

bool ReadColourSpec(const char* text, ColourNameReader readName, int32_t* colour) {
  if (text == nullptr || text[0] == '\0') {
    return false;
  }
  int32_t read = 0;
  bool known = false;
  if (text[0] == '#') {
    known = ReadHexRun(text + 1, &read);
  } else if (StartsWith(text, "rgb:")) {
    known = ReadRgbForm(text + 4, &read);
  } else if (StartsWith(text, "rgbi:")) {
    known = ReadRgbiForm(text + 5, &read);
  } else if (std::strlen(text) == 6) {
    known = ReadHexRun(text, &read);
  }
  if (!known && (readName == nullptr || !readName(text, &read))) {
    return false;
  }
  *colour = read;
  return true;
}

int32_t ColourFrom16BitChannels(uint32_t red, uint32_t green, uint32_t blue) {
  const double channels[3] = {red / 65535.0, green / 65535.0, blue / 65535.0};
  return Pack(channels);
}
