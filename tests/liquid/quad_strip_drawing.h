// The surface drawn as the program drew it before it had a triangle list: one quad strip per row
// of cells, straight from the grid's arrays. Kept beside the tests to prove that the triangle
// list draws the same pixels, and for the drawing benchmark to measure against.
#pragma once

#include <cstdint>
#include <vector>

#include "liquid/liquid_grid.h"

class QuadStripDrawing {
public:
  // Builds the strips of the grid as it is now: M - 1 strips of 2N indices, each pair the upper
  // row's vertex first.
  explicit QuadStripDrawing(const LiquidGrid& grid);

  // Draws the grid with the bound texture and the same state DrawLiquidSurface sets.
  void Draw(const LiquidGrid& grid, bool sphereMapped, bool colorTweakEnabled) const;

private:
  std::vector<uint32_t> indices_;
};
