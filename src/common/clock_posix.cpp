// The millisecond clock on POSIX systems: the monotonic clock in nanoseconds.
#include <time.h>

#include "common/clock.h"

double ClockMs() {
  timespec now{};
  const bool counterOk = clock_gettime(CLOCK_MONOTONIC, &now) == 0;
  const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  return ClockMsFrom(counterOk, nanoseconds, 1000000000LL, 0);
}
