// Frames of the liquid effect at the default settings on one monitor (800 x 600) and on two
// (800 x 600 and 640 x 480 side by side, top-aligned, as Xinerama lays them out), drawn
// off-screen through the real Init, Update and Render by the same build. Beside them the two
// things a second monitor could cost: one more viewport drawn (Render alone, no Step), and one
// more Step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gl/gl_context.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_grid.h"
#include "liquid/liquid_saver.h"
#include "liquid/simulation.h"
#include "shell/monitor_layout.h"
#include "step_oracle.h"

namespace {

constexpr uint32_t DRIP_SEED = 2024;
constexpr int32_t DEFAULT_DRIPS = 3;
const ScreenRect MONITORS[] = {{0, 0, 800, 600}, {800, 0, 1440, 480}};

// The saver started on an off-screen window over the first `monitors` monitors, with the same
// drips on every run so that every benchmark draws the same kind of surface.
class OffscreenSaver {
public:
  explicit OffscreenSaver(int32_t monitors) {
    ScreenRect window = MONITORS[0];
    for (int32_t i = 1; i < monitors; ++i) {
      window.right = MONITORS[i].right;
    }
    const int32_t width = window.right - window.left;
    const int32_t height = window.bottom - window.top;
    pixels_.resize(static_cast<size_t>(width) * height * 4);
    surface_ = OffscreenSurface{width, height, pixels_.data()};
    saver_.monitorLayout = LayOutMonitors(window, MONITORS, monitors, 0, MultiMonitorEach);
    started_ = saver_.Init(&surface_, &surface_) == HR_OK;
    SeedDripsOfEveryAge(saver_.state, DEFAULT_DRIPS, DRIP_SEED);
  }
  ~OffscreenSaver() { saver_.Shutdown(&surface_, &surface_); }
  OffscreenSaver(const OffscreenSaver&) = delete;
  OffscreenSaver& operator=(const OffscreenSaver&) = delete;

  bool Started() const { return started_; }
  LiquidState& State() { return saver_.state; }
  void Update() { saver_.Update(&surface_, &surface_); }
  void Render() { saver_.Render(&surface_, &surface_); }

private:
  std::vector<uint8_t> pixels_;
  OffscreenSurface surface_;
  LiquidSaver saver_;
  bool started_ = false;
};

// A whole frame as the message loop draws it: one Step, then every monitor. Argument: monitors.
void BM_Frame(benchmark::State& state) {
  OffscreenSaver saver(static_cast<int32_t>(state.range(0)));
  if (!saver.Started()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (auto _ : state) {
    saver.Update();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The drawing alone, on the same surface every time. Argument: monitors.
void BM_Draw(benchmark::State& state) {
  OffscreenSaver saver(static_cast<int32_t>(state.range(0)));
  if (!saver.Started()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (auto _ : state) {
    saver.Render();
  }
}

// The simulation alone: what a second Step per frame would add.
void BM_Step(benchmark::State& state) {
  OffscreenSaver saver(1);
  if (!saver.Started()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  for (auto _ : state) {
    Step(saver.State(), 0);
    benchmark::DoNotOptimize(saver.State().grid.vertexNormals);
  }
}

BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Draw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
