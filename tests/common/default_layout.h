// What saving the default settings must leave under the settings key, value by value, in name
// order: shared by the tests on the in-memory store and on the registry.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings_store.h"

using Bytes = std::vector<uint8_t>;

inline Bytes IntegerBytes(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

inline Bytes FloatBytes(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return IntegerBytes(bits);
}

inline Bytes TextBytes(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

struct StoredRow {
  int32_t index;
  ValueKind kind;
  Bytes bytes;
};

// Empty texts (75, 76, 125) are not written.
inline std::vector<StoredRow> DefaultLayout() {
  const auto I = ValueKind::Integer;
  const auto F = ValueKind::Float;
  return {
      {0, I, IntegerBytes(1)},
      {1, I, IntegerBytes(0)},
      {2, I, IntegerBytes(1)},
      {3, I, IntegerBytes(1)},
      {4, I, IntegerBytes(0)},
      {5, F, FloatBytes(1.0f)},
      {6, ValueKind::Text, TextBytes("Current display mode")},
      {7, I, IntegerBytes(0)},
      {8, I, IntegerBytes(1)},
      {100, I, IntegerBytes(1)},
      {101, I, IntegerBytes(3)},
      {102, I, IntegerBytes(1)},
      {103, I, IntegerBytes(0)},
      {104, I, IntegerBytes(0x000000)},
      {105, I, IntegerBytes(0xFFFFFF)},
      {106, I, IntegerBytes(1)},
      {107, I, IntegerBytes(1)},
      {108, I, IntegerBytes(100)},
      {109, I, IntegerBytes(75)},
      {110, F, FloatBytes(0.8f)},
      {111, F, {0x64, 0, 0, 0}},
      {112, F, {0x64, 0, 0, 0}},
      {113, F, FloatBytes(0)},
      {114, F, FloatBytes(0)},
      {115, F, FloatBytes(0)},
      {116, F, FloatBytes(0)},
      {117, F, FloatBytes(0)},
      {118, F, FloatBytes(0)},
      {119, F, FloatBytes(7.8f)},
      {120, F, FloatBytes(0)},
      {121, F, FloatBytes(5.0f)},
      {122, F, FloatBytes(10.0f)},
      {123, F, FloatBytes(0.8f)},
      {124, F, FloatBytes(100.0f)},
      {126, I, IntegerBytes(0)},
  };
}
