// Frame timing and the drip attempt. Readings are held in double: performance-counter
// milliseconds since boot soon exceed what a float holds to the millisecond.
#include "liquid/frame_timing.h"

#include "common/random.h"
#include "liquid/effect_settings.h"
#include "liquid/simulation.h"

namespace {

struct FrameTimingState {
  bool stepClockStarted = false;
  double lastStepTime = 0;
  bool dripClockStarted = false;
  double dripClockStart = 0;
  float lastDripTime = 0;
};

FrameTimingState timing;

constexpr float DRIP_INTERVAL_SECONDS = 0.5f;

float RandomUnit() {
  return static_cast<float>(SaverRandom()) * (1.0f / 32767.0f);
}

float SecondsSinceDripClock(FrameClock clock) {
  return static_cast<float>((clock() - timing.dripClockStart) * 0.001);
}

void PlaceRandomDrip() {
  const float r1 = RandomUnit();
  const float r2 = RandomUnit();
  const float r3 = RandomUnit();
  const float r4 = RandomUnit();
  const float r5 = RandomUnit();
  const float r6 = RandomUnit();
  const float r7 = RandomUnit();
  const EffectSettings& s = effectSettings;
  const float size = s.waveHeight + (s.waveHeightMax - s.waveHeight) * r5;
  AddDrip(WORLD_WIDTH * r7, WORLD_HEIGHT * r6, size, 3.0f + 4.0f * r4, r3, r2, r1);
}

} // namespace

float BeginFrameTiming(FrameClock clock) {
  if (!timing.stepClockStarted) {
    timing.lastStepTime = clock();
    timing.stepClockStarted = true;
  }
  const float dt = static_cast<float>((clock() - timing.lastStepTime) * 0.001);
  timing.lastStepTime = clock();
  return dt;
}

void EndFrameTiming(FrameClock clock) {
  if (!timing.dripClockStarted) {
    timing.dripClockStart = clock();
    timing.dripClockStarted = true;
  }
  const float elapsed = SecondsSinceDripClock(clock);
  // The interval test comes first so that the generator is drawn only when it passes.
  if (!(elapsed > timing.lastDripTime + DRIP_INTERVAL_SECONDS) || SaverRandom() % 3 != 0)
    return;
  timing.lastDripTime = SecondsSinceDripClock(clock);
  PlaceRandomDrip();
}

float LastDripTime() {
  return timing.lastDripTime;
}

void ResetFrameTiming() {
  timing = FrameTimingState();
}
