// Filling the sine table.
#include "liquid/sine_table.h"

#include <cmath>

#include "liquid/step_kernels.h"

SineTable sineTable;

void FillSineTable() {
  for (int32_t k = 0; k < SINE_TABLE_SIZE; ++k)
    sineTable.values[k] = static_cast<float>(std::sin(k * 0.125));
  for (int32_t u = 0; u < WRAPPED_SINE_SPAN; ++u)
    wrappedSineTable[u] = sineTable.values[SineTableIndex(u + WRAPPED_SINE_LOW)];
}
