// Building and freeing the surface mesh.
#include "liquid/liquid_grid.h"

#include <cstddef>
#include <new>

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
  grid.triangleIndices = new (std::nothrow) uint32_t[static_cast<size_t>(grid.triangleIndexCount)];
  return grid.positions && grid.colors && grid.texCoords && grid.vertexNormals &&
         grid.faceNormals && grid.triangleIndices;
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

// Columns of cells per band of the triangle list. Mesa's software vertex path keeps only the
// last few hundred vertices it processed: drawn row by row across a wide grid, a row's vertices
// are gone again before the next row needs them, and each is processed twice. Narrow bands, each
// drawn row by row, let the next row find them. At 640 x 480, bands of 64 drew faster than bands
// of 16 and than whole rows, both on OSMesa and under Wine; 32 and 128 were as fast within noise.
constexpr uint32_t BAND_COLUMNS = 64;

// Both triangles of a cell wind counter-clockwise seen from +z, as the cells of a quad strip
// that names the upper row's vertex of each pair first.
void FillTriangles(LiquidGrid& grid) {
  const uint32_t n = static_cast<uint32_t>(grid.N);
  const uint32_t rows = static_cast<uint32_t>(grid.M);
  uint32_t* out = grid.triangleIndices;
  for (uint32_t band = 0; band + 1 < n; band += BAND_COLUMNS) {
    const uint32_t bandEnd = band + BAND_COLUMNS < n - 1 ? band + BAND_COLUMNS : n - 1;
    for (uint32_t r = 0; r + 1 < rows; ++r) {
      for (uint32_t c = band; c < bandEnd; ++c) {
        const uint32_t lowerLeft = r * n + c;
        const uint32_t upperLeft = lowerLeft + n;
        *out++ = upperLeft;
        *out++ = lowerLeft;
        *out++ = lowerLeft + 1;
        *out++ = upperLeft + 1;
        *out++ = upperLeft;
        *out++ = lowerLeft + 1;
      }
    }
  }
}

} // namespace

LiquidGrid::~LiquidGrid() {
  FreeLiquidGrid(*this);
}

bool BuildLiquidGrid(LiquidGrid& grid, int32_t columns, int32_t rows) {
  FreeLiquidGrid(grid);
  grid.N = ClampInt(columns, MIN_GRID_COLUMNS, MAX_GRID_COLUMNS);
  grid.M = ClampInt(rows, MIN_GRID_ROWS, MAX_GRID_ROWS);
  grid.vertexCount = grid.N * grid.M;
  grid.triangleIndexCount = 6 * (grid.N - 1) * (grid.M - 1);
  if (!AllocateArrays(grid)) {
    FreeLiquidGrid(grid);
    return false;
  }
  FillVertices(grid);
  FillTriangles(grid);
  return true;
}

void FreeLiquidGrid(LiquidGrid& grid) {
  FreeArray(grid.positions);
  FreeArray(grid.colors);
  FreeArray(grid.texCoords);
  FreeArray(grid.vertexNormals);
  FreeArray(grid.faceNormals);
  delete[] grid.triangleIndices;
  grid.triangleIndices = nullptr;
  grid.triangleIndexCount = 0;
  grid.N = 0;
  grid.M = 0;
  grid.vertexCount = 0;
}
