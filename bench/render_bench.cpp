// Where a frame's time goes, on an OSMesa surface of 1024 x 768 with the Chromify picture: Step,
// and the surface drawn as one triangle list against the quad strips it replaced, at the default
// grid with 3 drips and the largest with 15. A drawn frame ends with glFinish, as the off-screen
// build presents it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gl/gl_context.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_grid.h"
#include "liquid/liquid_saver.h"
#include "liquid/movement.h"
#include "liquid/renderer.h"
#include "liquid/simulation.h"
#include "quad_strip_drawing.h"
#include "step_oracle.h"

namespace {

constexpr int32_t WIDTH = 1024;
constexpr int32_t HEIGHT = 768;
constexpr uint32_t DRIP_SEED = 2024;

// The saver started on an off-screen surface with the given grid and drips of every age.
class Scene {
public:
  Scene(int32_t columns, int32_t rows, int32_t drips)
      : pixels_(static_cast<size_t>(WIDTH) * HEIGHT * 4) {
    surface_ = OffscreenSurface{WIDTH, HEIGHT, pixels_.data()};
    saver_.state.settings = EffectSettings();
    saver_.state.settings.textureMode = TextureChromify;
    saver_.state.settings.gridColumns = columns;
    saver_.state.settings.gridRows = rows;
    ok_ = saver_.Init(&surface_, &surface_) == HR_OK;
    if (ok_) {
      SeedDripsOfEveryAge(saver_.state, drips, DRIP_SEED);
      Step(saver_.state, 0);
      saver_.Render(&surface_, &surface_); // binds the picture
    }
  }
  ~Scene() { saver_.Shutdown(&surface_, &surface_); }

  bool Ok() const { return ok_; }
  LiquidState& State() { return saver_.state; }
  void DrawTriangles() { saver_.Render(&surface_, &surface_); }
  void DrawStrips(const QuadStripDrawing& strips) {
    BeginSurfaceFrame(PoseOf(saver_.state.movement));
    strips.Draw(saver_.state.grid, true, saver_.state.settings.colorTweakEnabled != 0);
    PresentFrame(&surface_);
  }

private:
  std::vector<uint8_t> pixels_;
  OffscreenSurface surface_;
  LiquidSaver saver_;
  bool ok_ = false;
};

// Arguments: columns, rows, drips.
void BM_Step(benchmark::State& state) {
  Scene scene(state.range(0), state.range(1), state.range(2));
  if (!scene.Ok()) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  for (auto _ : state) {
    Step(scene.State(), 0);
    benchmark::DoNotOptimize(scene.State().grid.vertexNormals);
  }
}

// Arguments: columns, rows, drips, drawing (0: quad strips, 1: triangle list).
void BM_Render(benchmark::State& state) {
  Scene scene(state.range(0), state.range(1), state.range(2));
  if (!scene.Ok()) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  const QuadStripDrawing strips(scene.State().grid);
  const bool triangles = state.range(3) == 1;
  for (auto _ : state) {
    if (triangles) {
      scene.DrawTriangles();
    } else {
      scene.DrawStrips(strips);
    }
  }
}

BENCHMARK(BM_Step)
    ->Args({100, 75, 3})
    ->Args({640, 480, 15})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Render)
    ->Args({100, 75, 3, 0})
    ->Args({100, 75, 3, 1})
    ->Args({640, 480, 15, 0})
    ->Args({640, 480, 15, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
