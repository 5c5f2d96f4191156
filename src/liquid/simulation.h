// The wave simulation: drips that rise, hold and fade, and the step that rebuilds the surface's
// heights, tints and normals from them every frame.
#pragma once

#include <cstdint>

#include "liquid/liquid_grid.h"

// The most drip slots a pool has, whatever maxDrips says.
constexpr int32_t MAX_DRIP_SLOTS = 15;

struct Drip {
  bool active = false;
  float x = 0, y = 0;      // centre in world units
  float amplitude = 0;     // current height scale, from the envelope
  float peakAmplitude = 0; // the drip's size
  float age = 0;           // seconds
  float lifetime = 0;      // seconds
  float ringFactor = 0;    // 6 - age; negative after 6 s
  Vec3 tint = {0, 0, 0};   // colour weights in 0 ... 1
};

// Owns its records, which the destructor frees.
struct DripPool {
  DripPool() = default;
  ~DripPool();
  DripPool(const DripPool&) = delete;
  DripPool& operator=(const DripPool&) = delete;

  Drip* drips = nullptr; // slotCount records, made by the first AddDrip
  int32_t slotCount = 0;
  int32_t activeDripCount = 0;
};

struct LiquidState;

// Starts a drip of the given size and lifetime at (x, y) in the first free slot of the state's
// pool, tinted (1 - t1, 1 - t2, 1 - t3). Makes the pool on first use (the settings' maxDrips
// slots, clamped to 0 ... MAX_DRIP_SLOTS). Does nothing when the pool cannot be made or every
// slot is busy.
void AddDrip(LiquidState& state, float x, float y, float size, float lifetime, float t1, float t2,
             float t3);

// Advances the state by dt seconds: the movement (when enabled), the drips' envelopes, then the
// heights, colours and normals of its grid. Needs a built surface (BuildSurface).
void Step(LiquidState& state, float dt);

// Ages the active drips by dt seconds and frees those past their lifetime.
void AgeDrips(DripPool& pool, float dt);

// Frees the pool; the next AddDrip makes a new one.
void FreeDripPool(DripPool& pool);

// Forgets every drip and the frame timing, so that a new run starts afresh.
void ResetSimulation(LiquidState& state);
