// A plain Step written straight from the simulation's rules, one vertex at a time, kept as the
// reference that the fast Step must match byte for byte. Shared by the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "liquid/liquid_state.h"

struct OracleState {
  int32_t N = 0;
  int32_t M = 0;
  std::vector<Vec3> positions;
  std::vector<Vec3> colors;
  std::vector<Vec3> faceNormals;
  std::vector<Vec3> vertexNormals;
  std::vector<Drip> drips;
  int32_t activeDripCount = 0;
  float speedScaling = 0;
  bool colorTweak = false;
};

// A copy of the state's grid, drips and the settings Step reads.
OracleState CaptureOracleState(const LiquidState& liquid);

// AddDrip on the copy.
void OracleAddDrip(OracleState& state, float x, float y, float size, float lifetime, float t1,
                   float t2, float t3);

// Step on the copy, without the movement.
void OracleStep(OracleState& state, float dt);

// Fills the state's pool with count drips (pool size count) whose ages spread from 0 to almost
// 7 s, some past 6 s (negative ringFactor), from a seeded generator, by AddDrip and Step.
void SeedDripsOfEveryAge(LiquidState& liquid, int32_t count, uint32_t seed);
