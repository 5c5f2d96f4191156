// The Step thread pool: a condition variable wakes the threads for each job, a spinning barrier
// separates a job's stages.
#include "liquid/step_workers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct WorkerPool {
  ~WorkerPool() { Stop(); }
  void Stop();

  std::thread threads[MAX_STEP_WORKERS - 1];
  int32_t threadCount = 0;
  std::mutex mutex;
  std::condition_variable wake;
  uint64_t generation = 0;
  bool stopping = false;
  StepJob job = nullptr;
  std::atomic<int32_t> jobWorkers{1};
  std::atomic<int32_t> arrived{0};
  std::atomic<uint32_t> barrierPhase{0};
};

WorkerPool pool;

// A process that exits without Shutdown still ends its threads rather than abandoning them.
void WorkerPool::Stop() {
  if (threadCount == 0)
    return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (int32_t n = 0; n < threadCount; ++n)
    threads[n].join();
  threadCount = 0;
}

// Spinning briefly keeps the stages' hand-over fast; yielding keeps a busy machine usable.
void WaitForPhaseChange(uint32_t phase) {
  for (int32_t spins = 0; pool.barrierPhase.load(std::memory_order_acquire) == phase; ++spins) {
    if (spins > 2000)
      std::this_thread::yield();
  }
}

// seen is the job generation at the thread's start: only later jobs are its to run.
void WorkerLoop(int32_t worker, uint64_t seen) {
  for (;;) {
    StepJob job;
    int32_t workers;
    {
      std::unique_lock<std::mutex> lock(pool.mutex);
      pool.wake.wait(lock, [&] { return pool.stopping || pool.generation != seen; });
      if (pool.stopping)
        return;
      seen = pool.generation;
      job = pool.job;
      workers = pool.jobWorkers.load(std::memory_order_relaxed);
    }
    if (worker < workers) {
      job(worker, workers);
      SyncStepWorkers();
    }
  }
}

int32_t DefaultThreadCount() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware >= 2 ? 2 : 1;
}

} // namespace

bool StartStepWorkers(int32_t threadCount) {
  StopStepWorkers();
  int32_t wanted = threadCount > 0 ? threadCount : DefaultThreadCount();
  if (wanted > MAX_STEP_WORKERS)
    wanted = MAX_STEP_WORKERS;
  pool.stopping = false;
  for (int32_t n = 0; n + 1 < wanted; ++n) {
    try {
      pool.threads[n] = std::thread(WorkerLoop, n + 1, pool.generation);
    } catch (const std::system_error&) {
      break;
    }
    ++pool.threadCount;
  }
  return wanted == 1 || pool.threadCount > 0;
}

void StopStepWorkers() {
  pool.Stop();
}

int32_t StepWorkerCount() {
  return pool.threadCount + 1;
}

void RunStepJob(StepJob job, int32_t workerCount) {
  if (workerCount > StepWorkerCount())
    workerCount = StepWorkerCount();
  if (workerCount <= 1) {
    pool.jobWorkers.store(1, std::memory_order_relaxed);
    job(0, 1);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.job = job;
    pool.jobWorkers.store(workerCount, std::memory_order_relaxed);
    ++pool.generation;
  }
  pool.wake.notify_all();
  job(0, workerCount);
  SyncStepWorkers();
}

void SyncStepWorkers() {
  const int32_t workers = pool.jobWorkers.load(std::memory_order_relaxed);
  if (workers <= 1)
    return;
  const uint32_t phase = pool.barrierPhase.load(std::memory_order_acquire);
  if (pool.arrived.fetch_add(1, std::memory_order_acq_rel) + 1 == workers) {
    pool.arrived.store(0, std::memory_order_relaxed);
    pool.barrierPhase.fetch_add(1, std::memory_order_release);
  } else {
    WaitForPhaseChange(phase);
  }
}
