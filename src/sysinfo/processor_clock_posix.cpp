// Timing the time-stamp counter against the monotonic clock. An ordinary process cannot raise
// itself to real-time priority here, and the counter runs at one rate on all cores of the
// processors this builds for, so the measurement runs as it is.
#include <time.h>

#include <cerrno>

#include "sysinfo/cpu_instructions.h"
#include "sysinfo/processor.h"

namespace {

constexpr int64_t NANOSECONDS_PER_SECOND = 1000000000;

int64_t MonotonicNanoseconds() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * NANOSECONDS_PER_SECOND + now.tv_nsec;
}

void SleepMs(int32_t ms) {
  timespec wait = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts the sleep short; sleep the rest so the interval stays as asked.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

} // namespace

bool SampleClock(int32_t sleepMs, ClockSample& sample) {
  timespec resolution = {};
  if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) {
    return false;
  }
  Cpuid(0); // serialises, so no earlier instruction is still in flight at the first read
  const int64_t counterStart = MonotonicNanoseconds();
  const uint64_t stampStart = ReadTimeStampCounter();
  SleepMs(sleepMs);
  const int64_t counterEnd = MonotonicNanoseconds();
  const uint64_t stampEnd = ReadTimeStampCounter();
  sample.timeStampTicks = stampEnd - stampStart;
  sample.counterTicks = counterEnd - counterStart;
  sample.counterFrequency = NANOSECONDS_PER_SECOND;
  return true;
}
