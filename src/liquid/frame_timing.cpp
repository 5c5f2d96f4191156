// Frame timing and the drip attempt.
#include "liquid/frame_timing.h"

#include "common/random.h"
#include "liquid/liquid_state.h"
#include "liquid/simulation.h"

namespace {

constexpr float DRIP_INTERVAL_SECONDS = 0.5f;

float RandomUnit() {
  return static_cast<float>(SaverRandom()) * (1.0f / 32767.0f);
}

float SecondsSinceDripClock(const FrameTiming& timing, FrameClock clock) {
  return static_cast<float>((clock() - timing.dripClockStart) * 0.001);
}

void PlaceRandomDrip(LiquidState& state) {
  const float r1 = RandomUnit();
  const float r2 = RandomUnit();
  const float r3 = RandomUnit();
  const float r4 = RandomUnit();
  const float r5 = RandomUnit();
  const float r6 = RandomUnit();
  const float r7 = RandomUnit();
  const EffectSettings& s = state.settings;
  const float size = s.waveHeight + (s.waveHeightMax - s.waveHeight) * r5;
  AddDrip(state, WORLD_WIDTH * r7, WORLD_HEIGHT * r6, size, 3.0f + 4.0f * r4, r3, r2, r1);
}

} // namespace

float BeginFrameTiming(FrameTiming& timing, FrameClock clock) {
  if (!timing.stepClockStarted) {
    timing.lastStepTime = clock();
    timing.stepClockStarted = true;
  }
  const float dt = static_cast<float>((clock() - timing.lastStepTime) * 0.001);
  timing.lastStepTime = clock();
  return dt;
}

void EndFrameTiming(LiquidState& state, FrameClock clock) {
  FrameTiming& timing = state.timing;
  if (!timing.dripClockStarted) {
    timing.dripClockStart = clock();
    timing.dripClockStarted = true;
  }
  const float elapsed = SecondsSinceDripClock(timing, clock);
  // The interval test comes first so that the generator is drawn only when it passes.
  if (!(elapsed > timing.lastDripTime + DRIP_INTERVAL_SECONDS) || SaverRandom() % 3 != 0)
    return;
  timing.lastDripTime = SecondsSinceDripClock(timing, clock);
  PlaceRandomDrip(state);
}
