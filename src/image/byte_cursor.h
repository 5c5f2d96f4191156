// A bounded walk over a serialisation buffer: every read and write checks that the bytes are
// there first, and numbers are stored little-endian whatever the machine.
#pragma once

#include <cstdint>
#include <cstring>

class ByteCursor {
public:
  ByteCursor(uint8_t* buffer, int32_t size) : buffer_(buffer), size_(buffer ? size : 0) {}

  int32_t Position() const { return position_; }
  int32_t Remaining() const { return size_ - position_; }
  uint8_t* Here() const { return buffer_ + position_; }

  // Moves on by n bytes; false (and no move) when fewer remain.
  bool Skip(int32_t n) {
    if (n < 0 || n > Remaining())
      return false;
    position_ += n;
    return true;
  }

  bool Read(void* out, int32_t n) {
    if (n < 0 || n > Remaining())
      return false;
    if (n > 0)
      std::memcpy(out, Here(), static_cast<size_t>(n));
    position_ += n;
    return true;
  }

  bool Write(const void* in, int32_t n) {
    if (n < 0 || n > Remaining())
      return false;
    if (n > 0)
      std::memcpy(Here(), in, static_cast<size_t>(n));
    position_ += n;
    return true;
  }

  bool ReadInt32(int32_t* value) {
    uint8_t bytes[4];
    if (!Read(bytes, 4))
      return false;
    *value = static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
  }

  bool WriteInt32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return Write(bytes, 4);
  }

  // Floats travel as their 32-bit IEEE pattern.
  bool ReadFloat(float* value) {
    int32_t bits = 0;
    if (!ReadInt32(&bits))
      return false;
    std::memcpy(value, &bits, 4);
    return true;
  }

  bool WriteFloat(float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return WriteInt32(bits);
  }

private:
  uint8_t* buffer_;
  int32_t size_;
  int32_t position_ = 0;
};
