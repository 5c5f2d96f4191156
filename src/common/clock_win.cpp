// The millisecond clock on Windows: performance counter, tick count as the fallback.
#include <windows.h>

#include "common/clock.h"

double ClockMs() {
  LARGE_INTEGER frequency, count;
  const bool counterOk = QueryPerformanceFrequency(&frequency) && QueryPerformanceCounter(&count);
  return ClockMsFrom(counterOk, counterOk ? count.QuadPart : 0, counterOk ? frequency.QuadPart : 0,
                     GetTickCount());
}
