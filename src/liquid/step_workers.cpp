// The Step thread pool: a condition variable wakes the threads for each job, a spinning barrier
// separates a job's stages.
#include "liquid/step_workers.h"

#include <system_error>

namespace {

int32_t DefaultThreadCount() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware >= 2 ? 2 : 1;
}

} // namespace

void StepWorkers::Stop() {
  if (threadCount_ == 0)
    return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (int32_t n = 0; n < threadCount_; ++n)
    threads_[n].join();
  threadCount_ = 0;
}

// Spinning briefly keeps the stages' hand-over fast; yielding keeps a busy machine usable.
void StepWorkers::WaitForPhaseChange(uint32_t phase) {
  for (int32_t spins = 0; barrierPhase_.load(std::memory_order_acquire) == phase; ++spins) {
    if (spins > 2000)
      std::this_thread::yield();
  }
}

// seen is the job generation at the thread's start: only later jobs are its to run.
void StepWorkers::WorkerLoop(int32_t worker, uint64_t seen) {
  for (;;) {
    StepJob job;
    void* context;
    int32_t workers;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_)
        return;
      seen = generation_;
      job = job_;
      context = context_;
      workers = jobWorkers_.load(std::memory_order_relaxed);
    }
    if (worker < workers) {
      job(context, worker, workers);
      Sync();
    }
  }
}

bool StepWorkers::Start(int32_t threadCount) {
  Stop();
  int32_t wanted = threadCount > 0 ? threadCount : DefaultThreadCount();
  if (wanted > MAX_STEP_WORKERS)
    wanted = MAX_STEP_WORKERS;
  stopping_ = false;
  for (int32_t n = 0; n + 1 < wanted; ++n) {
    try {
      threads_[n] = std::thread(&StepWorkers::WorkerLoop, this, n + 1, generation_);
    } catch (const std::system_error&) {
      break;
    }
    ++threadCount_;
  }
  return wanted == 1 || threadCount_ > 0;
}

void StepWorkers::Run(StepJob job, void* context, int32_t workerCount) {
  if (workerCount > Count())
    workerCount = Count();
  if (workerCount <= 1) {
    jobWorkers_.store(1, std::memory_order_relaxed);
    job(context, 0, 1);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    context_ = context;
    jobWorkers_.store(workerCount, std::memory_order_relaxed);
    ++generation_;
  }
  wake_.notify_all();
  job(context, 0, workerCount);
  Sync();
}

void StepWorkers::Sync() {
  const int32_t workers = jobWorkers_.load(std::memory_order_relaxed);
  if (workers <= 1)
    return;
  const uint32_t phase = barrierPhase_.load(std::memory_order_acquire);
  if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == workers) {
    arrived_.store(0, std::memory_order_relaxed);
    barrierPhase_.fetch_add(1, std::memory_order_release);
  } else {
    WaitForPhaseChange(phase);
  }
}
