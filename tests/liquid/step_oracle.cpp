// The reference Step.
#include "step_oracle.h"

#include <climits>
#include <cmath>

#include "common/random.h"
#include "liquid/effect_settings.h"
#include "liquid/sine_table.h"

namespace {

// A float-to-int conversion of a phase outside the int range (or NaN) is undefined in C++; the
// simulation defines it as the processor's "integer indefinite", INT_MIN.
int32_t TruncateToInt(float value) {
  if (value >= -2147483648.0f && value < 2147483648.0f)
    return static_cast<int32_t>(value);
  return INT32_MIN;
}

Vec3 Subtract(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Normalise(Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

void AgeDrip(OracleState& state, Drip& drip, float dt) {
  drip.ringFactor -= dt;
  drip.age += dt;
  const float half = drip.lifetime * 0.5f;
  if (drip.age < half)
    drip.amplitude = (drip.age / half) * drip.peakAmplitude;
  else if (drip.age <= drip.lifetime * 0.6f)
    drip.amplitude = drip.peakAmplitude;
  else
    drip.amplitude =
        (1 - (drip.age - 0.6f * drip.lifetime) / (0.4f * drip.lifetime)) * drip.peakAmplitude;
  if (drip.age > drip.lifetime) {
    drip.active = false;
    state.activeDripCount -= 1;
  }
}

void AddRingPattern(OracleState& state, const Drip& drip) {
  const float H = state.speedScaling * drip.age * 8;
  const float K = drip.ringFactor * 0.00002f;
  const bool tints = state.colorTweak && drip.peakAmplitude != 0;
  const float inverse = tints ? 1 / drip.peakAmplitude : 0;
  const Vec3 w = {drip.tint.x * inverse, drip.tint.y * inverse, drip.tint.z * inverse};
  for (size_t v = 0; v < state.positions.size(); ++v) {
    Vec3& P = state.positions[v];
    const float dx = P.x - drip.x;
    const float dy = P.y - drip.y;
    const float q = (dx * dx - drip.x) + (dy * dy - drip.y);
    const int32_t k = TruncateToInt((H + K * q) * 8);
    int32_t t = k % SINE_TABLE_SIZE;
    if (t < 0)
      t += SINE_TABLE_SIZE;
    const float s = sineTable.values[t] * drip.amplitude;
    if (tints) {
      Vec3& c = state.colors[v];
      c = {c.x - (c.x * s) * w.x, c.y - (c.y * s) * w.y, c.z - (c.z * s) * w.z};
    }
    P.z += s;
  }
}

void ComputeFaceNormals(OracleState& state) {
  const int32_t N = state.N;
  for (int32_t i = 0; i + 1 < N; ++i) {
    for (int32_t j = 0; j + 1 < state.M; ++j) {
      const Vec3 e1 = Subtract(state.positions[i + N * j], state.positions[i + 1 + N * j]);
      const Vec3 e2 =
          Subtract(state.positions[i + 1 + N * (j + 1)], state.positions[i + 1 + N * j]);
      state.faceNormals[i + N * j] = Normalise(Cross(e2, e1));
    }
  }
}

void ComputeVertexNormals(OracleState& state) {
  const int32_t N = state.N;
  const auto F = [&](int32_t i, int32_t j) { return state.faceNormals[i + N * j]; };
  for (int32_t i = 0; i + 1 < N; ++i) {
    for (int32_t j = 0; j + 1 < state.M; ++j) {
      const Vec3 a = F(i, j), b = F(i + 1, j), c = F(i + 1, j + 1), d = F(i, j + 1);
      state.vertexNormals[i + N * j] = {0.25f * (((a.x + b.x) + c.x) + d.x),
                                        0.25f * (((a.y + b.y) + c.y) + d.y),
                                        0.25f * (((a.z + b.z) + c.z) + d.z)};
    }
  }
}

} // namespace

OracleState CaptureOracleState(const LiquidState& liquid) {
  OracleState state;
  const LiquidGrid& grid = liquid.grid;
  state.N = grid.N;
  state.M = grid.M;
  state.positions.assign(grid.positions, grid.positions + grid.vertexCount);
  state.colors.assign(grid.colors, grid.colors + grid.vertexCount);
  state.faceNormals.assign(grid.faceNormals, grid.faceNormals + grid.vertexCount);
  state.vertexNormals.assign(grid.vertexNormals, grid.vertexNormals + grid.vertexCount);
  const DripPool& pool = liquid.drips;
  if (pool.drips)
    state.drips.assign(pool.drips, pool.drips + pool.slotCount);
  state.activeDripCount = pool.activeDripCount;
  state.speedScaling = liquid.settings.speedScaling;
  state.colorTweak = liquid.settings.colorTweakEnabled != 0;
  return state;
}

void OracleAddDrip(OracleState& state, float x, float y, float size, float lifetime, float t1,
                   float t2, float t3) {
  if (state.activeDripCount >= static_cast<int32_t>(state.drips.size()))
    return;
  for (Drip& drip : state.drips) {
    if (drip.active)
      continue;
    drip = Drip();
    drip.active = true;
    drip.x = x;
    drip.y = y;
    drip.amplitude = drip.peakAmplitude = size;
    drip.lifetime = lifetime;
    drip.ringFactor = 6.0f;
    drip.tint = {1 - t1, 1 - t2, 1 - t3};
    state.activeDripCount += 1;
    return;
  }
}

void OracleStep(OracleState& state, float dt) {
  for (Drip& drip : state.drips) {
    if (drip.active)
      AgeDrip(state, drip, dt);
  }
  for (size_t v = 0; v < state.positions.size(); ++v) {
    state.positions[v].z = 0;
    state.colors[v] = {1, 1, 1};
  }
  for (const Drip& drip : state.drips) {
    if (drip.active)
      AddRingPattern(state, drip);
  }
  ComputeFaceNormals(state);
  ComputeVertexNormals(state);
}

void SeedDripsOfEveryAge(LiquidState& liquid, int32_t count, uint32_t seed) {
  FreeDripPool(liquid.drips);
  liquid.settings.maxDrips = count;
  SeedSaverRandom(seed);
  const auto unit = [] { return static_cast<float>(SaverRandom()) / SAVER_RANDOM_MAX; };
  const float spacing = 6.9f / static_cast<float>(count);
  for (int32_t n = 0; n < count; ++n) {
    const float x = WORLD_WIDTH * unit();
    const float y = WORLD_HEIGHT * unit();
    AddDrip(liquid, x, y, 5.0f + 5.0f * unit(), 7.0f, unit(), unit(), unit());
    Step(liquid, spacing);
  }
}
