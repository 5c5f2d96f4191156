// Drips and the step that advances the whole simulation.
#include "liquid/simulation.h"

#include <new>

#include "liquid/effect_settings.h"
#include "liquid/frame_timing.h"
#include "liquid/movement.h"
#include "liquid/step_engine.h"

DripPool dripPool;

namespace {

bool EnsurePool() {
  if (dripPool.drips)
    return true;
  int32_t slots = effectSettings.maxDrips;
  slots = slots < 0 ? 0 : (slots > MAX_DRIP_SLOTS ? MAX_DRIP_SLOTS : slots);
  dripPool.drips = new (std::nothrow) Drip[slots];
  if (!dripPool.drips)
    return false;
  dripPool.slotCount = slots;
  dripPool.activeDripCount = 0;
  return true;
}

// Rises linearly over the first half of the lifetime, holds until 0.6 of it, then falls.
float Envelope(const Drip& drip) {
  const float half = drip.lifetime * 0.5f;
  if (drip.age < half)
    return (drip.age / half) * drip.peakAmplitude;
  if (drip.age <= drip.lifetime * 0.6f)
    return drip.peakAmplitude;
  return (1.0f - (drip.age - 0.6f * drip.lifetime) / (0.4f * drip.lifetime)) * drip.peakAmplitude;
}

} // namespace

void AddDrip(float x, float y, float size, float lifetime, float t1, float t2, float t3) {
  if (!EnsurePool() || dripPool.activeDripCount >= dripPool.slotCount)
    return;
  for (int32_t slot = 0; slot < dripPool.slotCount; ++slot) {
    Drip& drip = dripPool.drips[slot];
    if (drip.active)
      continue;
    drip.active = true;
    drip.x = x;
    drip.y = y;
    drip.amplitude = size;
    drip.peakAmplitude = size;
    drip.age = 0.0f;
    drip.lifetime = lifetime;
    drip.ringFactor = 6.0f;
    drip.tint = {1.0f - t1, 1.0f - t2, 1.0f - t3};
    ++dripPool.activeDripCount;
    return;
  }
}

void AgeDrips(float dt) {
  if (!dripPool.drips)
    return;
  for (int32_t slot = 0; slot < dripPool.slotCount; ++slot) {
    Drip& drip = dripPool.drips[slot];
    if (!drip.active)
      continue;
    drip.ringFactor -= dt;
    drip.age += dt;
    drip.amplitude = Envelope(drip);
    if (drip.age > drip.lifetime) {
      drip.active = false;
      --dripPool.activeDripCount;
    }
  }
}

void Step(float dt) {
  if (effectSettings.movementEnabled)
    AdvanceMovement(dt);
  AgeDrips(dt);
  ComputeSurface(dripPool, effectSettings.speedScaling, effectSettings.colorTweakEnabled != 0);
}

void FreeDripPool() {
  delete[] dripPool.drips;
  dripPool = DripPool();
}

void ResetSimulation() {
  FreeDripPool();
  ResetFrameTiming();
}
