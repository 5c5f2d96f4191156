// Timing the time-stamp counter against the performance counter, at real-time priority on the
// first processor so that neither a reschedule nor a move to another core falls between the reads.
#include <windows.h>

#include "sysinfo/cpu_instructions.h"
#include "sysinfo/processor.h"

namespace {

constexpr DWORD_PTR FIRST_PROCESSOR = 1;

// Raises the process to real-time priority on its first processor and the calling thread to
// time-critical while it lives, and puts back what it saved, affinity first. What could not be
// read is not changed, so that it never needs restoring.
class ScopedMeasurementPriority {
public:
  ScopedMeasurementPriority()
      : process_(GetCurrentProcess()), thread_(GetCurrentThread()),
        oldClass_(GetPriorityClass(process_)), oldThreadPriority_(GetThreadPriority(thread_)) {
    DWORD_PTR systemAffinity = 0;
    haveAffinity_ = GetProcessAffinityMask(process_, &oldAffinity_, &systemAffinity) != 0;
    if (oldClass_ != 0) {
      SetPriorityClass(process_, REALTIME_PRIORITY_CLASS);
    }
    if (oldThreadPriority_ != THREAD_PRIORITY_ERROR_RETURN) {
      SetThreadPriority(thread_, THREAD_PRIORITY_TIME_CRITICAL);
    }
    if (haveAffinity_) {
      SetProcessAffinityMask(process_, FIRST_PROCESSOR);
    }
  }

  ~ScopedMeasurementPriority() {
    if (haveAffinity_) {
      SetProcessAffinityMask(process_, oldAffinity_);
    }
    if (oldThreadPriority_ != THREAD_PRIORITY_ERROR_RETURN) {
      SetThreadPriority(thread_, oldThreadPriority_);
    }
    if (oldClass_ != 0) {
      SetPriorityClass(process_, oldClass_);
    }
  }

  ScopedMeasurementPriority(const ScopedMeasurementPriority&) = delete;
  ScopedMeasurementPriority& operator=(const ScopedMeasurementPriority&) = delete;

private:
  HANDLE process_;
  HANDLE thread_;
  DWORD oldClass_;
  int oldThreadPriority_;
  DWORD_PTR oldAffinity_ = 0;
  bool haveAffinity_ = false;
};

} // namespace

bool SampleClock(int32_t sleepMs, ClockSample& sample) {
  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) {
    return false;
  }
  LARGE_INTEGER counterStart;
  LARGE_INTEGER counterEnd;
  uint64_t stampStart = 0;
  uint64_t stampEnd = 0;
  {
    ScopedMeasurementPriority raised;
    Cpuid(0); // serialises, so no earlier instruction is still in flight at the first read
    QueryPerformanceCounter(&counterStart);
    stampStart = ReadTimeStampCounter();
    Sleep(static_cast<DWORD>(sleepMs));
    QueryPerformanceCounter(&counterEnd);
    stampEnd = ReadTimeStampCounter();
  }
  sample.timeStampTicks = stampEnd - stampStart;
  sample.counterTicks = counterEnd.QuadPart - counterStart.QuadPart;
  sample.counterFrequency = frequency.QuadPart;
  return true;
}
