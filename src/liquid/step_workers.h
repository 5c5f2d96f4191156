// A small pool of threads that share the work of Step. The calling thread takes part as worker
// 0; the others wait between frames. Each worker takes a fixed share, so the results do not
// depend on the number of threads.
#pragma once

#include <cstdint>

constexpr int32_t MAX_STEP_WORKERS = 8;

// Starts the pool with threadCount workers in all, the caller included (clamped to
// 1 ... MAX_STEP_WORKERS); 0 or less picks the default, two where the machine has two hardware
// threads, one otherwise. Stops any earlier pool first. Returns false when no extra thread could
// be started; Step then runs on the caller alone.
bool StartStepWorkers(int32_t threadCount = 0);

// Ends the pool's threads. Safe to call when none run.
void StopStepWorkers();

// Workers a job can use: the caller plus the pool's threads.
int32_t StepWorkerCount();

// A share of a job: worker index 0 ... workerCount - 1.
using StepJob = void (*)(int32_t worker, int32_t workerCount);

// Runs job on workerCount workers (at most StepWorkerCount()), the caller as worker 0, and
// returns when every share is done.
void RunStepJob(StepJob job, int32_t workerCount);

// Inside a job: waits until every worker of the job has reached this point.
void SyncStepWorkers();
