// Base-85 encoding of the program's literals.
#include "common/encoded_text.h"

#include <cstdint>

namespace {

constexpr int kGroupChars = 5;
constexpr int kGroupBytes = 4;
constexpr int kFirstDigit = '*';
constexpr uint32_t kBase = 85;

} // namespace

std::string TextDecoder(std::string_view encoded) {
  std::string bytes;
  bytes.reserve(encoded.size() * 3 / 4);
  for (size_t start = 0; start + kGroupChars <= encoded.size(); start += kGroupChars) {
    uint32_t value = 0;
    for (int i = 0; i < kGroupChars; ++i) {
      const int code = static_cast<signed char>(encoded[start + i]);
      value = value * kBase + static_cast<uint32_t>(code - kFirstDigit);
    }
    for (int i = 0; i < kGroupBytes; ++i)
      bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return bytes;
}

std::string TextEncoder(std::string_view text) {
  std::string padded(text);
  padded.resize((padded.size() + kGroupBytes - 1) / kGroupBytes * kGroupBytes, '\0');
  std::string encoded;
  for (size_t start = 0; start < padded.size(); start += kGroupBytes) {
    uint32_t value = 0;
    for (int i = kGroupBytes - 1; i >= 0; --i)
      value = (value << 8) | static_cast<uint8_t>(padded[start + i]);
    char digits[kGroupChars];
    for (int i = kGroupChars - 1; i >= 0; --i) {
      digits[i] = static_cast<char>(kFirstDigit + value % kBase);
      value /= kBase;
    }
    encoded.append(digits, kGroupChars);
  }
  return encoded;
}

const char* EncodedText::Text() {
  if (decoded_.empty())
    decoded_ = TextDecoder(encoded_);
  return decoded_.c_str();
}
