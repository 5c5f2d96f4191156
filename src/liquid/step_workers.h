// A small pool of threads that share the work of Step. The calling thread takes part as worker
// 0; the others wait between frames. Each worker takes a fixed share, so the results do not
// depend on the number of threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

constexpr int32_t MAX_STEP_WORKERS = 8;

// A share of a job: worker index 0 ... workerCount - 1, on the job's context.
using StepJob = void (*)(void* context, int32_t worker, int32_t workerCount);

class StepWorkers {
public:
  StepWorkers() = default;
  // A pool that was never stopped still ends its threads rather than abandoning them.
  ~StepWorkers() { Stop(); }
  StepWorkers(const StepWorkers&) = delete;
  StepWorkers& operator=(const StepWorkers&) = delete;

  // Starts the pool with threadCount workers in all, the caller included (clamped to
  // 1 ... MAX_STEP_WORKERS); 0 or less picks the default, two where the machine has two hardware
  // threads, one otherwise. Stops any earlier pool first. Returns false when no extra thread
  // could be started; Step then runs on the caller alone.
  bool Start(int32_t threadCount = 0);

  // Ends the pool's threads. Safe to call when none run.
  void Stop();

  // Workers a job can use: the caller plus the pool's threads.
  int32_t Count() const { return threadCount_ + 1; }

  // Runs job on workerCount workers (at most Count()), the caller as worker 0, and returns when
  // every share is done.
  void Run(StepJob job, void* context, int32_t workerCount);

  // Inside a job: waits until every worker of the job has reached this point.
  void Sync();

private:
  void WorkerLoop(int32_t worker, uint64_t seen);
  void WaitForPhaseChange(uint32_t phase);

  std::thread threads_[MAX_STEP_WORKERS - 1];
  int32_t threadCount_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  StepJob job_ = nullptr;
  void* context_ = nullptr;
  std::atomic<int32_t> jobWorkers_{1};
  std::atomic<int32_t> arrived_{0};
  std::atomic<uint32_t> barrierPhase_{0};
};
