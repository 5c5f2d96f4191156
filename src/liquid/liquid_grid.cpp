// Building and freeing the surface mesh.
#include "liquid/liquid_grid.h"

#include <cstddef>
#include <new>

#include "liquid/step_engine.h"

LiquidGrid liquidGrid;

namespace {

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

void FreeArray(Vec3*& array) {
  delete[] array;
  array = nullptr;
}

bool AllocateArrays(LiquidGrid& grid) {
  const int32_t count = grid.vertexCount;
  grid.positions = new (std::nothrow) Vec3[count];
  grid.colors = new (std::nothrow) Vec3[count];
  grid.texCoords = new (std::nothrow) Vec3[count];
  grid.vertexNormals = new (std::nothrow) Vec3[count];
  grid.faceNormals = new (std::nothrow) Vec3[count];
  grid.stripIndices = new (std::nothrow) uint32_t[4 * static_cast<size_t>(count)];
  return grid.positions && grid.colors && grid.texCoords && grid.vertexNormals &&
         grid.faceNormals && grid.stripIndices;
}

void FillVertices(LiquidGrid& grid) {
  const float dx = WORLD_WIDTH / static_cast<float>(grid.N - 1);
  const float dy = WORLD_HEIGHT / static_cast<float>(grid.M - 1);
  const float du = 1.0f / static_cast<float>(grid.N - 1);
  const float dv = 1.0f / static_cast<float>(grid.M - 1);
  for (int32_t i = 0; i < grid.N; ++i) {
    for (int32_t j = 0; j < grid.M; ++j) {
      const int32_t v = i + grid.N * j;
      const float column = static_cast<float>(i);
      const float row = static_cast<float>(j);
      grid.positions[v] = {column * dx, row * dy, 0.0f};
      grid.colors[v] = {1.0f, 1.0f, 1.0f};
      grid.texCoords[v] = {column * du, row * dv, 0.0f};
      grid.vertexNormals[v] = {0.0f, 0.0f, 1.0f};
      grid.faceNormals[v] = {0.0f, 0.0f, 1.0f};
    }
  }
}

// Each pair names the upper row's vertex first, so the cells wind counter-clockwise seen from +z.
void FillStrips(LiquidGrid& grid) {
  const uint32_t n = static_cast<uint32_t>(grid.N);
  uint32_t* out = grid.stripIndices;
  for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(grid.M); ++r) {
    for (uint32_t c = 0; c < n; ++c) {
      *out++ = (r + 1) * n + c;
      *out++ = r * n + c;
    }
  }
}

} // namespace

bool BuildLiquidGrid(int32_t columns, int32_t rows) {
  FreeLiquidGrid();
  LiquidGrid& grid = liquidGrid;
  grid.N = ClampInt(columns, MIN_GRID_COLUMNS, MAX_GRID_COLUMNS);
  grid.M = ClampInt(rows, MIN_GRID_ROWS, MAX_GRID_ROWS);
  grid.vertexCount = grid.N * grid.M;
  if (!AllocateArrays(grid) || !AllocateStepBuffers(grid.N, grid.M)) {
    FreeLiquidGrid();
    return false;
  }
  FillVertices(grid);
  FillStrips(grid);
  return true;
}

void FreeLiquidGrid() {
  LiquidGrid& grid = liquidGrid;
  FreeArray(grid.positions);
  FreeArray(grid.colors);
  FreeArray(grid.texCoords);
  FreeArray(grid.vertexNormals);
  FreeArray(grid.faceNormals);
  delete[] grid.stripIndices;
  grid.stripIndices = nullptr;
  grid.N = 0;
  grid.M = 0;
  grid.vertexCount = 0;
  FreeStepBuffers();
}
