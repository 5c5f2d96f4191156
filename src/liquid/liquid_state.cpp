// Building and freeing the surface the effect simulates: the grid and the Step engine's buffers.
#include "liquid/liquid_state.h"

bool BuildSurface(LiquidState& state, int32_t columns, int32_t rows) {
  FreeSurface(state);
  if (!BuildLiquidGrid(state.grid, columns, rows) ||
      !state.engine.AllocateBuffers(state.grid.N, state.grid.M)) {
    FreeSurface(state);
    return false;
  }
  return true;
}

void FreeSurface(LiquidState& state) {
  FreeLiquidGrid(state.grid);
  state.engine.FreeBuffers();
}
