// The sine tables, built once before main starts: the table itself and the simulation's copy
// laid out for its fast index reduction (step_kernels.h).
#include "liquid/sine_table.h"

#include <cmath>

#include "liquid/step_kernels.h"

namespace {

SineTable BuildSineTable() {
  SineTable table;
  for (int32_t k = 0; k < SINE_TABLE_SIZE; ++k)
    table.values[k] = static_cast<float>(std::sin(k * 0.125));
  return table;
}

WrappedSineTable BuildWrappedSineTable(const SineTable& sines) {
  WrappedSineTable table;
  for (int32_t u = 0; u < WRAPPED_SINE_SPAN; ++u)
    table.values[u] = sines.values[SineTableIndex(u + WRAPPED_SINE_LOW)];
  return table;
}

} // namespace

// In this order: the wrapped table is made from the first.
const SineTable sineTable = BuildSineTable();
const WrappedSineTable wrappedSineTable = BuildWrappedSineTable(sineTable);
