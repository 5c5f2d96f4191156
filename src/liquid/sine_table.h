// The table of sines the ring patterns read: entry k is sin(k / 8) in radians, k = 0 ... 2879, so
// the table spans 360 radians, not one period.
#pragma once

#include "liquid/liquid_grid.h"

struct SineTable {
  float values[SINE_TABLE_SIZE];
};

// Built before main starts; constant after.
extern const SineTable sineTable;

// The table entry for a whole-number phase k: k modulo 2880, taken into 0 ... 2879.
inline int32_t SineTableIndex(int32_t k) {
  const int32_t t = k % SINE_TABLE_SIZE;
  return t < 0 ? t + SINE_TABLE_SIZE : t;
}
