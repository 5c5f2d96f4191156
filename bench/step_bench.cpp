// Step against the reference Step on the same surface: the default grid with 3 drips and the
// largest grid with 15, the fast Step on one and on two threads. Steps of zero seconds keep the
// drips' ages, so every iteration does the same work.
#include <benchmark/benchmark.h>

#include "liquid/liquid_state.h"
#include "step_oracle.h"

namespace {

constexpr uint32_t DRIP_SEED = 2024;

void PrepareSurface(LiquidState& liquid, int32_t columns, int32_t rows, int32_t drips) {
  StartMovement(liquid.movement, liquid.settings);
  BuildSurface(liquid, columns, rows);
  SeedDripsOfEveryAge(liquid, drips, DRIP_SEED);
}

// Arguments: columns, rows, drips.
void BM_ReferenceStep(benchmark::State& state) {
  LiquidState liquid;
  PrepareSurface(liquid, state.range(0), state.range(1), state.range(2));
  OracleState oracle = CaptureOracleState(liquid);
  for (auto _ : state) {
    OracleStep(oracle, 0);
    benchmark::DoNotOptimize(oracle.vertexNormals.data());
  }
}

// Arguments: columns, rows, drips, threads.
void BM_Step(benchmark::State& state) {
  LiquidState liquid;
  liquid.engine.workers.Start(static_cast<int32_t>(state.range(3)));
  PrepareSurface(liquid, state.range(0), state.range(1), state.range(2));
  for (auto _ : state) {
    Step(liquid, 0);
    benchmark::DoNotOptimize(liquid.grid.vertexNormals);
  }
}

BENCHMARK(BM_ReferenceStep)
    ->Args({100, 75, 3})
    ->Args({640, 480, 15})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step)
    ->Args({100, 75, 3, 1})
    ->Args({640, 480, 15, 1})
    ->Args({640, 480, 15, 2})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
