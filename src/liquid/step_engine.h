// The surface half of Step: heights, colours and normals of a grid rebuilt from the active drips,
// row by row in cache-sized pieces, with the run-time chosen kernels, spread over the Step
// workers.
#pragma once

#include <cstdint>
#include <memory>

#include "liquid/step_kernels.h"
#include "liquid/step_workers.h"

struct DripPool;
struct LiquidGrid;
struct StepScratch;

class StepEngine {
public:
  StepEngine();
  ~StepEngine();
  StepEngine(const StepEngine&) = delete;
  StepEngine& operator=(const StepEngine&) = delete;

  // Makes the buffers for a grid of columns x rows vertices (already clamped to the grid
  // limits). Returns false, with nothing kept, when memory runs out.
  bool AllocateBuffers(int32_t columns, int32_t rows);

  // Frees the buffers; safe to repeat.
  void FreeBuffers();

  // Picks the kernels. Returns false, and keeps the current ones, when AVX2 is asked for on a
  // processor without it.
  bool SelectKernels(StepKernelChoice choice);

  // Rebuilds the grid's heights, colours, face normals and vertex normals from the pool's active
  // drips. The last column and row of the normals are left alone. Does nothing without buffers
  // for the grid's size or without a built grid.
  void ComputeSurface(LiquidGrid& grid, const DripPool& pool, float speedScaling, bool colorTweak);

  // The threads that share the work; the caller alone until they are started.
  StepWorkers workers;

private:
  std::unique_ptr<StepScratch> scratch_;
  const StepKernels* kernels_ = nullptr;
};
