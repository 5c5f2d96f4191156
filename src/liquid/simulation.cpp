// Drips and the step that advances the whole simulation.
#include "liquid/simulation.h"

#include <new>

#include "liquid/liquid_state.h"

namespace {

bool EnsurePool(DripPool& pool, int32_t maxDrips) {
  if (pool.drips)
    return true;
  const int32_t slots = maxDrips < 0 ? 0 : (maxDrips > MAX_DRIP_SLOTS ? MAX_DRIP_SLOTS : maxDrips);
  pool.drips = new (std::nothrow) Drip[slots];
  if (!pool.drips)
    return false;
  pool.slotCount = slots;
  pool.activeDripCount = 0;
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

DripPool::~DripPool() {
  FreeDripPool(*this);
}

void AddDrip(LiquidState& state, float x, float y, float size, float lifetime, float t1, float t2,
             float t3) {
  DripPool& pool = state.drips;
  if (!EnsurePool(pool, state.settings.maxDrips) || pool.activeDripCount >= pool.slotCount)
    return;
  for (int32_t slot = 0; slot < pool.slotCount; ++slot) {
    Drip& drip = pool.drips[slot];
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
    ++pool.activeDripCount;
    return;
  }
}

void AgeDrips(DripPool& pool, float dt) {
  if (!pool.drips)
    return;
  for (int32_t slot = 0; slot < pool.slotCount; ++slot) {
    Drip& drip = pool.drips[slot];
    if (!drip.active)
      continue;
    drip.ringFactor -= dt;
    drip.age += dt;
    drip.amplitude = Envelope(drip);
    if (drip.age > drip.lifetime) {
      drip.active = false;
      --pool.activeDripCount;
    }
  }
}

void Step(LiquidState& state, float dt) {
  const EffectSettings& settings = state.settings;
  if (settings.movementEnabled)
    AdvanceMovement(state.movement, dt);
  AgeDrips(state.drips, dt);
  state.engine.ComputeSurface(state.grid, state.drips, settings.speedScaling,
                              settings.colorTweakEnabled != 0);
}

void FreeDripPool(DripPool& pool) {
  delete[] pool.drips;
  pool.drips = nullptr;
  pool.slotCount = 0;
  pool.activeDripCount = 0;
}

void ResetSimulation(LiquidState& state) {
  FreeDripPool(state.drips);
  state.timing = FrameTiming();
}
