// The surface half of Step: heights, colours and normals of liquidGrid rebuilt from the active
// drips, row by row in cache-sized pieces, with the run-time chosen kernels, spread over the Step
// workers.
#pragma once

#include <cstdint>

struct DripPool;

// Makes the engine's buffers for a grid of columns x rows vertices (already clamped to the grid
// limits). Returns false, with nothing kept, when memory runs out.
bool AllocateStepBuffers(int32_t columns, int32_t rows);

// Frees the buffers; safe to repeat.
void FreeStepBuffers();

// Rebuilds liquidGrid's heights, colours, face normals and vertex normals from the pool's active
// drips. The last column and row of the normals are left alone. Needs a built grid.
void ComputeSurface(const DripPool& pool, float speedScaling, bool colorTweak);
