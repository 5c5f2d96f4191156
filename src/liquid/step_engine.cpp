// The surface stages of Step. The phase of drip d at vertex (i, j) is split into a column term
// (dx * dx - x) and a row term (dy * dy - y), since x depends on the column only and y on the row
// only; both are computed once per frame with exactly the float operations of the plain formula.
// Rows are handed to the workers in fixed shares, so the bytes never depend on the thread count.
#include "liquid/step_engine.h"

#include <cstddef>
#include <cstdint>
#include <new>

#include "liquid/liquid_grid.h"
#include "liquid/simulation.h"
#include "liquid/step_kernels.h"
#include "liquid/step_workers.h"

static_assert(sizeof(Vec3) == 3 * sizeof(float), "the kernels see Vec3 arrays as floats");

namespace {

// Below this many vertex-drip visits a frame is too short to be worth waking the workers.
constexpr int64_t PARALLEL_WORK_THRESHOLD = 200000;

struct FrameTerms {
  RingDrip drips[MAX_DRIP_SLOTS];
  int32_t dripCount = 0;
  alignas(32) float columnTerms[MAX_DRIP_SLOTS][MAX_PADDED_COLUMNS];
  float rowTerms[MAX_DRIP_SLOTS][MAX_GRID_ROWS];
  alignas(32) float columnX[MAX_PADDED_COLUMNS + KERNEL_LANES];
  float rowY[MAX_GRID_ROWS];
  int32_t paddedWidth = 0;
  const StepKernels* kernels = nullptr;
};

struct alignas(32) RowColors {
  float red[MAX_PADDED_COLUMNS];
  float green[MAX_PADDED_COLUMNS];
  float blue[MAX_PADDED_COLUMNS];
};

struct HeightBuffer {
  float* storage = nullptr; // as allocated
  float* rows = nullptr;    // aligned to KERNEL_LANES floats; row j at j * stride
  int32_t stride = 0;
};

} // namespace

// What the surface job works on: the frame's terms, each worker's colour rows, the heights of
// every row, and the grid and the workers of the frame.
struct StepScratch {
  FrameTerms frame;
  RowColors workerColors[MAX_STEP_WORKERS];
  HeightBuffer heights;
  int32_t columns = 0; // the grid size the heights are made for
  int32_t rows = 0;
  LiquidGrid* grid = nullptr;
  StepWorkers* workers = nullptr;
};

namespace {

int32_t PaddedWidth(int32_t columns) {
  return (columns + KERNEL_LANES - 1) / KERNEL_LANES * KERNEL_LANES;
}

void PrepareGridTerms(FrameTerms& frame, const LiquidGrid& grid) {
  for (int32_t i = 0; i < grid.N; ++i)
    frame.columnX[i] = grid.positions[i].x;
  for (int32_t i = grid.N; i < MAX_PADDED_COLUMNS + KERNEL_LANES; ++i)
    frame.columnX[i] = frame.columnX[grid.N - 1];
  for (int32_t j = 0; j < grid.M; ++j)
    frame.rowY[j] = grid.positions[grid.N * j].y;
  frame.paddedWidth = PaddedWidth(grid.N);
}

void PrepareDrip(FrameTerms& frame, const Drip& drip, float speedScaling, bool colorTweak,
                 const LiquidGrid& grid) {
  const int32_t d = frame.dripCount++;
  RingDrip& ring = frame.drips[d];
  ring.columnTerms = frame.columnTerms[d];
  ring.rowTerms = frame.rowTerms[d];
  ring.phaseBase = speedScaling * drip.age * 8.0f;
  ring.phaseScale = drip.ringFactor * 0.00002f;
  ring.amplitude = drip.amplitude;
  // A drip of size 0 would weigh its tint by infinity; it leaves the colours alone.
  ring.tints = colorTweak && drip.peakAmplitude != 0.0f;
  const float inverse = ring.tints ? 1.0f / drip.peakAmplitude : 0.0f;
  ring.weight[0] = drip.tint.x * inverse;
  ring.weight[1] = drip.tint.y * inverse;
  ring.weight[2] = drip.tint.z * inverse;
  for (int32_t i = 0; i < grid.N; ++i) {
    const float dx = frame.columnX[i] - drip.x;
    frame.columnTerms[d][i] = dx * dx - drip.x;
  }
  for (int32_t i = grid.N; i < frame.paddedWidth; ++i)
    frame.columnTerms[d][i] = 0.0f;
  for (int32_t j = 0; j < grid.M; ++j) {
    const float dy = frame.rowY[j] - drip.y;
    frame.rowTerms[d][j] = dy * dy - drip.y;
  }
}

void PrepareFrame(FrameTerms& frame, const LiquidGrid& grid, const DripPool& pool,
                  float speedScaling, bool colorTweak, const StepKernels& kernels) {
  PrepareGridTerms(frame, grid);
  frame.dripCount = 0;
  if (pool.drips) {
    for (int32_t slot = 0; slot < pool.slotCount; ++slot) {
      if (pool.drips[slot].active)
        PrepareDrip(frame, pool.drips[slot], speedScaling, colorTweak, grid);
    }
  }
  frame.kernels = &kernels;
}

void HeightRow(StepScratch& s, int32_t worker, int32_t j) {
  const FrameTerms& frame = s.frame;
  const HeightBuffer& heights = s.heights;
  const LiquidGrid& grid = *s.grid;
  RowColors& colors = s.workerColors[worker];
  float* rowHeights = heights.rows + static_cast<ptrdiff_t>(heights.stride) * j;
  const RingRow row = {frame.drips, frame.dripCount, j,          frame.paddedWidth, rowHeights,
                       colors.red,  colors.green,    colors.blue};
  frame.kernels->addRings(row);
  // x and y are rewritten with the values they already hold, so the rows go out in full stores.
  frame.kernels->writePositions(frame.columnX, frame.rowY[j], rowHeights,
                                grid.positions + grid.N * j, grid.N);
  frame.kernels->writeColors(colors.red, colors.green, colors.blue, grid.colors + grid.N * j,
                             grid.N);
}

// Needs the heights of rows j and j + 1.
void FaceNormalRow(const StepScratch& s, int32_t j) {
  const FrameTerms& frame = s.frame;
  const HeightBuffer& heights = s.heights;
  const LiquidGrid& grid = *s.grid;
  const float* lower = heights.rows + static_cast<ptrdiff_t>(heights.stride) * j;
  const FaceRow row = {
      lower,      lower + heights.stride,       frame.columnX, frame.rowY[j], frame.rowY[j + 1],
      grid.N - 1, grid.faceNormals + grid.N * j};
  frame.kernels->faceNormals(row);
}

// Needs the face normals of rows j and j + 1.
void VertexNormalRow(const StepScratch& s, int32_t j) {
  const LiquidGrid& grid = *s.grid;
  const Vec3* lower = grid.faceNormals + grid.N * j;
  const VertexRow row = {&lower->x, &lower[grid.N].x, &grid.vertexNormals[grid.N * j].x,
                         3 * (grid.N - 1)};
  s.frame.kernels->vertexNormals(row);
}

int32_t ShareBegin(int32_t rows, int32_t worker, int32_t workerCount) {
  return static_cast<int32_t>(static_cast<int64_t>(rows) * worker / workerCount);
}

// A worker's rows [begin, end) run through all three stages while they are still in the cache:
// the heights of row j, the face normals of row j - 1, the vertex normals of row j - 2. Only the
// last rows of a share need the next share's results, and wait for them at the barriers.
void SurfaceJob(void* context, int32_t worker, int32_t workerCount) {
  StepScratch& s = *static_cast<StepScratch*>(context);
  const int32_t rows = s.grid->M;
  const int32_t begin = ShareBegin(rows, worker, workerCount);
  const int32_t end = ShareBegin(rows, worker + 1, workerCount);
  const int32_t cellEnd = end < rows - 1 ? end : rows - 1; // rows of cells in the share
  for (int32_t j = begin; j < end; ++j) {
    HeightRow(s, worker, j);
    if (j - 1 >= begin && j - 1 < cellEnd)
      FaceNormalRow(s, j - 1);
    if (j - 2 >= begin && j - 2 < cellEnd)
      VertexNormalRow(s, j - 2);
  }
  s.workers->Sync();
  if (end - 1 >= begin && end - 1 < cellEnd)
    FaceNormalRow(s, end - 1);
  s.workers->Sync();
  for (int32_t j = end - 2 > begin ? end - 2 : begin; j < cellEnd; ++j)
    VertexNormalRow(s, j);
}

void FreeHeights(HeightBuffer& heights) {
  delete[] heights.storage;
  heights = HeightBuffer();
}

} // namespace

StepEngine::StepEngine() {
  ChooseStepKernels(KernelAuto, &kernels_);
}

StepEngine::~StepEngine() {
  FreeBuffers();
}

bool StepEngine::AllocateBuffers(int32_t columns, int32_t rows) {
  FreeBuffers();
  // Value-initialized, as the terms of padded columns are read as zeros.
  scratch_.reset(new (std::nothrow) StepScratch());
  if (!scratch_)
    return false;
  HeightBuffer& heights = scratch_->heights;
  // Each row has one lane block beyond its padded width, never written, which the face-normal
  // kernel may read past a row's last cell; so no worker reads into a row another one writes.
  const int32_t stride = PaddedWidth(columns) + KERNEL_LANES;
  const size_t count = static_cast<size_t>(stride) * rows + KERNEL_LANES; // room to align
  heights.storage = new (std::nothrow) float[count]();
  if (!heights.storage) {
    scratch_.reset();
    return false;
  }
  const uintptr_t alignment = KERNEL_LANES * sizeof(float);
  const uintptr_t start = reinterpret_cast<uintptr_t>(heights.storage);
  heights.rows = heights.storage + ((alignment - start % alignment) % alignment) / sizeof(float);
  heights.stride = stride;
  scratch_->columns = columns;
  scratch_->rows = rows;
  return true;
}

void StepEngine::FreeBuffers() {
  if (scratch_)
    FreeHeights(scratch_->heights);
  scratch_.reset();
}

bool StepEngine::SelectKernels(StepKernelChoice choice) {
  return ChooseStepKernels(choice, &kernels_);
}

void StepEngine::ComputeSurface(LiquidGrid& grid, const DripPool& pool, float speedScaling,
                                bool colorTweak) {
  if (!scratch_ || !grid.positions || scratch_->columns != grid.N || scratch_->rows != grid.M)
    return;
  StepScratch& s = *scratch_;
  PrepareFrame(s.frame, grid, pool, speedScaling, colorTweak, *kernels_);
  s.grid = &grid;
  s.workers = &workers;
  const int64_t work = static_cast<int64_t>(grid.vertexCount) * (s.frame.dripCount + 1);
  workers.Run(SurfaceJob, &s, work >= PARALLEL_WORK_THRESHOLD ? workers.Count() : 1);
}
