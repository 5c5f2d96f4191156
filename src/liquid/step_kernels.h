// The inner loops of Step, one set per instruction set, chosen at run time: the ring patterns of
// one row of vertices and the face normals of one row of cells. Every set gives byte-identical
// results: the same float operations in the same order for each element.
#pragma once

#include <cstdint>

#include "liquid/liquid_grid.h"

// Row buffers hold a multiple of this many floats, so the kernels need no scalar tail.
constexpr int32_t KERNEL_LANES = 8;
constexpr int32_t MAX_PADDED_COLUMNS =
    (MAX_GRID_COLUMNS + KERNEL_LANES - 1) / KERNEL_LANES * KERNEL_LANES;

// The sine table repeated over the phases -2880 ... 5759, which hold every phase of an ordinary
// drip, so that the kernels can index it without a modulo: entry u is the table entry of the
// phase u + WRAPPED_SINE_LOW.
constexpr int32_t WRAPPED_SINE_LOW = -SINE_TABLE_SIZE;
constexpr int32_t WRAPPED_SINE_SPAN = 3 * SINE_TABLE_SIZE;
struct WrappedSineTable {
  float values[WRAPPED_SINE_SPAN];
};
// Built with sineTable (sine_table.cpp).
extern const WrappedSineTable wrappedSineTable;

// Replaces each phase k[0 ... count-1] by its wrapped-table index: the table entry of k modulo
// 2880, plus 2880. For phases outside the wrapped table's span. The kernels truncate phases with
// the processor's conversion, which turns a value outside the int range, or NaN, into INT32_MIN;
// that is the defined meaning of such a phase.
void WrapSinePhases(int32_t* k, int32_t count);

// One active drip, prepared for a frame.
struct RingDrip {
  const float* columnTerms; // dx * dx - x per column, padded with zeros; KERNEL_LANES-aligned
  const float* rowTerms;    // dy * dy - y per row
  float phaseBase;          // H = speedScaling * age * 8
  float phaseScale;         // K = ringFactor * 0.00002
  float amplitude;
  float weight[3]; // tint / peakAmplitude
  bool tints;      // colour tweaking on and a drip of non-zero size
};

// One row of vertices for the ring kernel. Writes paddedWidth heights and colours.
struct RingRow {
  const RingDrip* drips;
  int32_t dripCount;
  int32_t row;
  int32_t paddedWidth;
  float* heights;
  float* red;
  float* green;
  float* blue;
};

// One row of cells for the face-normal kernel. lower and upper are the heights of rows j and
// j + 1, readable up to cellCount + KERNEL_LANES; columnX the x of each column, readable as far.
struct FaceRow {
  const float* lower;
  const float* upper;
  const float* columnX;
  float lowerY;
  float upperY;
  int32_t cellCount;
  Vec3* normals; // faceNormals of row j
};

// One row of vertex normals, on the normals as flat floats: out[k] for k < count is
// 0.25 * (((lower[k] + lower[k + 3]) + upper[k + 3]) + upper[k]), the four cells at and beyond
// the vertex. lower and upper are readable up to count + 3.
struct VertexRow {
  const float* lower;
  const float* upper;
  float* out;
  int32_t count;
};

struct StepKernels {
  void (*addRings)(const RingRow& row);
  void (*faceNormals)(const FaceRow& row);
  void (*vertexNormals)(const VertexRow& row);
  // out[i] = (x[i], y, z[i]) for i < count: a row of positions.
  void (*writePositions)(const float* x, float y, const float* z, Vec3* out, int32_t count);
  // out[i] = (r[i], g[i], b[i]) for i < count: a row of colours.
  void (*writeColors)(const float* r, const float* g, const float* b, Vec3* out, int32_t count);
};

extern const StepKernels SSE2_STEP_KERNELS;
extern const StepKernels AVX2_STEP_KERNELS;

enum StepKernelChoice {
  KernelAuto, // AVX2 where the processor and the system support it, else SSE2
  KernelSse2,
  KernelAvx2,
};

// Sets *kernels to the kernels of the choice. Returns false, leaving *kernels alone, when AVX2 is
// asked for on a processor without it.
bool ChooseStepKernels(StepKernelChoice choice, const StepKernels** kernels);

// Whether the processor and the system support the AVX2 kernels.
bool Avx2Supported();
