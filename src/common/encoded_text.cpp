// Base-85 encoding of the program's literals.
#include "common/encoded_text.h"

#include <cstdint>

namespace {

constexpr int GROUP_CHARS = 5;
constexpr int GROUP_BYTES = 4;
constexpr int FIRST_DIGIT = '*';
constexpr uint32_t DIGIT_BASE = 85;

} // namespace

std::string TextDecoder(std::string_view encoded) {
  std::string bytes;
  bytes.reserve(encoded.size() * 3 / 4);
  for (size_t start = 0; start + GROUP_CHARS <= encoded.size(); start += GROUP_CHARS) {
    uint32_t value = 0;
    for (int i = 0; i < GROUP_CHARS; ++i) {
      const int code = static_cast<signed char>(encoded[start + i]);
      value = value * DIGIT_BASE + static_cast<uint32_t>(code - FIRST_DIGIT);
    }
    for (int i = 0; i < GROUP_BYTES; ++i)
      bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return bytes;
}

std::string TextEncoder(std::string_view text) {
  std::string padded(text);
  padded.resize((padded.size() + GROUP_BYTES - 1) / GROUP_BYTES * GROUP_BYTES, '\0');
  std::string encoded;
  for (size_t start = 0; start < padded.size(); start += GROUP_BYTES) {
    uint32_t value = 0;
    for (int i = GROUP_BYTES - 1; i >= 0; --i)
      value = (value << 8) | static_cast<uint8_t>(padded[start + i]);
    char digits[GROUP_CHARS];
    for (int i = GROUP_CHARS - 1; i >= 0; --i) {
      digits[i] = static_cast<char>(FIRST_DIGIT + value % DIGIT_BASE);
      value /= DIGIT_BASE;
    }
    encoded.append(digits, GROUP_CHARS);
  }
  return encoded;
}

const char* EncodedText::Text() {
  if (decoded_.empty())
    decoded_ = TextDecoder(encoded_);
  return decoded_.c_str();
}
