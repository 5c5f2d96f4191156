// The millisecond clock's arithmetic.
#include "common/clock.h"

double ClockMsFrom(bool counterOk, long long count, long long frequency, unsigned tickCount) {
  if (counterOk && frequency != 0)
    return static_cast<double>(count) / static_cast<double>(frequency) * 1000.0;
  return static_cast<double>(tickCount);
}
