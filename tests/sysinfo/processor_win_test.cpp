// The clock measurement under Wine: real-time priority on the first processor while it runs, and
// the caller's priority class, thread priority and affinity back afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sysinfo/processor.h"

namespace {

// Well inside the test's time limit, however busy the machine.
constexpr ULONGLONG WATCHER_START_LIMIT_MS = 30000;

struct Priorities {
  DWORD priorityClass = 0;
  int threadPriority = 0;
  DWORD_PTR affinity = 0;
};

Priorities Current(HANDLE thread) {
  Priorities now;
  now.priorityClass = GetPriorityClass(GetCurrentProcess());
  now.threadPriority = GetThreadPriority(thread);
  DWORD_PTR system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &now.affinity, &system);
  return now;
}

// Sets a priority state unlike both the default and the measurement's, and puts the old one back.
class UnusualPriorities {
public:
  UnusualPriorities() : old_(Current(GetCurrentThread())) {
    DWORD_PTR process = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process, &system_);
    wanted_.priorityClass = BELOW_NORMAL_PRIORITY_CLASS;
    wanted_.threadPriority = THREAD_PRIORITY_ABOVE_NORMAL;
    // Every processor but the first where there are several, so the measurement's mask differs.
    wanted_.affinity = (system_ & ~DWORD_PTR{1}) != 0 ? system_ & ~DWORD_PTR{1} : system_;
    SetPriorityClass(GetCurrentProcess(), wanted_.priorityClass);
    SetThreadPriority(GetCurrentThread(), wanted_.threadPriority);
    SetProcessAffinityMask(GetCurrentProcess(), wanted_.affinity);
  }
  ~UnusualPriorities() {
    SetProcessAffinityMask(GetCurrentProcess(), old_.affinity);
    SetThreadPriority(GetCurrentThread(), old_.threadPriority);
    SetPriorityClass(GetCurrentProcess(), old_.priorityClass);
  }
  const Priorities& Wanted() const { return wanted_; }

private:
  Priorities old_;
  Priorities wanted_;
  DWORD_PTR system_ = 0;
};

TEST(MeasureClockWin, RaisesPriorityWhileMeasuringAndRestoresIt) {
  UnusualPriorities unusual;
  const Priorities before = Current(GetCurrentThread());
  ASSERT_EQ(before.priorityClass, unusual.Wanted().priorityClass);
  ASSERT_EQ(before.threadPriority, unusual.Wanted().threadPriority);
  ASSERT_EQ(before.affinity, unusual.Wanted().affinity);

  HANDLE measuring = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &measuring, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  std::atomic<bool> done{false};
  std::atomic<bool> watching{false};
  std::atomic<bool> sawRaised{false};
  std::thread watcher([&] {
    while (!done) {
      const Priorities now = Current(measuring);
      if (now.priorityClass == REALTIME_PRIORITY_CLASS &&
          now.threadPriority == THREAD_PRIORITY_TIME_CRITICAL && now.affinity == 1) {
        sawRaised = true;
      }
      watching = true;
      Sleep(1);
    }
  });
  // The measurement starts once the watcher has read the priorities for the first time.
  const ULONGLONG start = GetTickCount64();
  while (!watching && GetTickCount64() - start < WATCHER_START_LIMIT_MS)
    Sleep(1);
  const bool watched = watching;
  ProcessorInfo info{};
  const int64_t rate = watched ? MeasureClockHz(info, 200) : 0;
  done = true;
  watcher.join();
  CloseHandle(measuring);

  ASSERT_TRUE(watched) << "the priority watcher did not start within " << WATCHER_START_LIMIT_MS
                       << " ms";
  EXPECT_TRUE(sawRaised);
  EXPECT_EQ(rate, info.clockRate);
  EXPECT_GT(rate, 200000000);
  const Priorities after = Current(GetCurrentThread());
  EXPECT_EQ(after.priorityClass, before.priorityClass);
  EXPECT_EQ(after.threadPriority, before.threadPriority);
  EXPECT_EQ(after.affinity, before.affinity);
}

} // namespace
