// The surface mesh: a grid of N x M vertices over the 1024 x 768 world plane, with the five
// per-vertex arrays OpenGL draws from and the triangle list that draws it.
#pragma once

#include <cstdint>

struct Vec3 {
  float x, y, z;
};

constexpr float WORLD_WIDTH = 1024.0f;
constexpr float WORLD_HEIGHT = 768.0f;
constexpr int32_t SINE_TABLE_SIZE = 2880;

// The grid sizes the builder accepts; others are clamped into this range.
constexpr int32_t MIN_GRID_COLUMNS = 2;
constexpr int32_t MAX_GRID_COLUMNS = 640;
constexpr int32_t MIN_GRID_ROWS = 2;
constexpr int32_t MAX_GRID_ROWS = 480;

// Owns its arrays, which BuildLiquidGrid makes and FreeLiquidGrid (or the destructor) frees.
struct LiquidGrid {
  LiquidGrid() = default;
  ~LiquidGrid();
  LiquidGrid(const LiquidGrid&) = delete;
  LiquidGrid& operator=(const LiquidGrid&) = delete;

  int32_t N = 0; // vertices along x (columns)
  int32_t M = 0; // vertices along y (rows)
  int32_t vertexCount = 0;
  Vec3* positions = nullptr;
  Vec3* colors = nullptr;
  Vec3* texCoords = nullptr;
  Vec3* vertexNormals = nullptr;
  Vec3* faceNormals = nullptr;
  // Two triangles per cell, six indices, in bands of 16 columns of cells, each band row by row
  // (see FillTriangles): for the cell between rows r and r + 1
  // and columns c and c + 1, (upper-left, lower-left, lower-right) and (upper-right, upper-left,
  // lower-right), where the upper row is r + 1. The split along the upper-left to lower-right
  // diagonal draws the same pixels as a quad strip over the two rows.
  uint32_t* triangleIndices = nullptr;
  int32_t triangleIndexCount = 0; // 6 (N - 1) (M - 1)
};

// Frees any earlier grid, then builds one of columns x rows vertices (each clamped into the range
// above) over the world plane: flat heights, white colours, normals (0, 0, 1), texture coordinates
// spanning 0 ... 1 and the triangle list over all cells. Returns false, with everything freed,
// when memory runs out.
bool BuildLiquidGrid(LiquidGrid& grid, int32_t columns, int32_t rows);

// Frees the grid's arrays and leaves an empty grid. Safe to repeat.
void FreeLiquidGrid(LiquidGrid& grid);
