// Step and the drips: envelope, ring phase, colours, pool limits.
#include <cmath>
#include <cstring>

#include "simulation_fixture.h"
#include "step_oracle.h"

namespace {

using StepTest = SimulationTest;

int32_t VertexAt(const LiquidGrid& g, float x, float y) {
  for (int32_t v = 0; v < g.vertexCount; ++v) {
    if (g.positions[v].x == x && g.positions[v].y == y)
      return v;
  }
  return -1;
}

TEST_F(StepTest, ZeroStepWithoutDripsLeavesAFlatWhiteSurface) {
  ASSERT_TRUE(BuildSurface(state_, 100, 75));
  Step(state_, 0);
  const LiquidGrid& g = state_.grid;
  for (int32_t v = 0; v < g.vertexCount; ++v) {
    ASSERT_EQ(g.positions[v].z, 0.0f) << v;
    ASSERT_TRUE(g.colors[v].x == 1 && g.colors[v].y == 1 && g.colors[v].z == 1) << v;
    ASSERT_TRUE(g.faceNormals[v].x == 0 && g.faceNormals[v].y == 0 && g.faceNormals[v].z == 1) << v;
    ASSERT_TRUE(g.vertexNormals[v].x == 0 && g.vertexNormals[v].y == 0 && g.vertexNormals[v].z == 1)
        << v;
  }
  EXPECT_FLOAT_EQ(state_.movement.scale, 0.78f);
  EXPECT_EQ(state_.movement.rotateX, 0.0f);
}

TEST_F(StepTest, EnvelopeRisesHoldsFallsAndEnds) {
  AddDrip(state_, 512, 384, 5, 4, 0, 0, 0);
  ASSERT_EQ(state_.drips.activeDripCount, 1);
  const Drip& drip = state_.drips.drips[0];
  const struct {
    float dt, wantAge, wantAmplitude;
  } steps[] = {{1.0f, 1.0f, 2.5f}, {1.0f, 2.0f, 5.0f}, {0.4f, 2.4f, 5.0f}, {0.8f, 3.2f, 2.5f}};
  for (const auto& s : steps) {
    AgeDrips(state_.drips, s.dt);
    EXPECT_NEAR(drip.age, s.wantAge, 1e-5f);
    EXPECT_NEAR(drip.amplitude, s.wantAmplitude, 1e-4f) << "age " << s.wantAge;
    EXPECT_TRUE(drip.active);
  }
  EXPECT_NEAR(drip.ringFactor, 6.0f - 3.2f, 1e-5f);
  AgeDrips(state_.drips, 0.79f); // age 3.99: the last moments of the fall
  EXPECT_TRUE(drip.active);
  EXPECT_NEAR(drip.amplitude, 5 * 0.01f / 1.6f, 1e-4f);
  AgeDrips(state_.drips, 0.02f); // age 4.01: past the lifetime
  EXPECT_FALSE(drip.active);
  EXPECT_EQ(state_.drips.activeDripCount, 0);
  AgeDrips(state_.drips, 1.0f); // a freed slot is not aged any more
  EXPECT_EQ(state_.drips.activeDripCount, 0);
}

// Grid spacing 4 x 4, so vertices sit on (612, 384) and on the drip's centre (512, 384).
TEST_F(StepTest, WorkedPhaseReadsTheExpectedTableEntries) {
  state_.settings.colorTweakEnabled = 0;
  ASSERT_TRUE(BuildSurface(state_, 257, 193));
  AddDrip(state_, 512, 384, 5, 4, 0, 0, 0);
  Step(state_, 1.0f);
  const Drip& drip = state_.drips.drips[0];
  ASSERT_FLOAT_EQ(drip.ringFactor, 5.0f);
  ASSERT_FLOAT_EQ(drip.amplitude, 2.5f);
  const int32_t ring = VertexAt(state_.grid, 612, 384);
  const int32_t centre = VertexAt(state_.grid, 512, 384);
  ASSERT_GE(ring, 0);
  ASSERT_GE(centre, 0);
  EXPECT_EQ(state_.grid.positions[ring].z, sineTable.values[58] * 2.5f);
  EXPECT_EQ(state_.grid.positions[centre].z, sineTable.values[50] * 2.5f);
  EXPECT_NEAR(state_.grid.positions[ring].z / 2.5f, 0.8231f, 1e-4f);
  EXPECT_NEAR(state_.grid.positions[centre].z / 2.5f, -0.0332f, 1e-4f);
}

TEST_F(StepTest, ColoursStayWhiteWithColourTweakingOff) {
  state_.settings.colorTweakEnabled = 0;
  ASSERT_TRUE(BuildSurface(state_, 50, 37));
  AddDrip(state_, 300, 200, 8, 5, 0.2f, 0.5f, 0.9f);
  AddDrip(state_, 700, 500, 8, 5, 0.7f, 0.1f, 0.3f);
  Step(state_, 1.5f);
  bool moved = false;
  for (int32_t v = 0; v < state_.grid.vertexCount; ++v) {
    const Vec3 c = state_.grid.colors[v];
    ASSERT_TRUE(c.x == 1 && c.y == 1 && c.z == 1) << v;
    moved = moved || state_.grid.positions[v].z != 0;
  }
  EXPECT_TRUE(moved);
}

TEST_F(StepTest, TintDarkensByEachDripsWeight) {
  ASSERT_TRUE(BuildSurface(state_, 50, 37));
  AddDrip(state_, 300, 200, 8, 5, 0.0f, 1.0f, 0.5f); // tint (1, 0, 0.5)
  Step(state_, 1.5f);
  const float amplitude = state_.drips.drips[0].amplitude;
  for (int32_t v = 0; v < state_.grid.vertexCount; ++v) {
    const float s = state_.grid.positions[v].z;
    const Vec3 c = state_.grid.colors[v];
    ASSERT_NEAR(c.x, 1 - s / 8, 1e-6f) << v;
    ASSERT_EQ(c.y, 1.0f) << v;
    ASSERT_NEAR(c.z, 1 - s * 0.5f / 8, 1e-6f) << v;
    ASSERT_LE(std::fabs(s), amplitude);
  }
}

// With waveHeight 0 every drip has size 0; its tint weight would be infinite.
TEST_F(StepTest, DripOfSizeZeroLeavesColoursAlone) {
  ASSERT_TRUE(BuildSurface(state_, 40, 30));
  AddDrip(state_, 300, 200, 0, 5, 0.2f, 0.5f, 0.9f);
  Step(state_, 1.0f);
  for (int32_t v = 0; v < state_.grid.vertexCount; ++v) {
    const Vec3 c = state_.grid.colors[v];
    ASSERT_TRUE(c.x == 1 && c.y == 1 && c.z == 1) << v;
    ASSERT_EQ(state_.grid.positions[v].z, 0.0f) << v;
  }
}

TEST_F(StepTest, PoolSizeIsMaxDripsClampedToFifteen) {
  const struct {
    int32_t maxDrips, wantSlots;
  } cases[] = {{-3, 0}, {0, 0}, {3, 3}, {15, 15}, {99, 15}};
  for (const auto& c : cases) {
    FreeDripPool(state_.drips);
    state_.settings.maxDrips = c.maxDrips;
    for (int n = 0; n < 20; ++n)
      AddDrip(state_, 10.0f * n, 10, 5, 5, 0, 0, 0);
    EXPECT_EQ(state_.drips.slotCount, c.wantSlots) << c.maxDrips;
    EXPECT_EQ(state_.drips.activeDripCount, c.wantSlots) << c.maxDrips;
  }
}

TEST_F(StepTest, FreedSlotIsReusedFirst) {
  AddDrip(state_, 1, 1, 5, 1, 0, 0, 0);
  AddDrip(state_, 2, 2, 5, 9, 0, 0, 0);
  AgeDrips(state_.drips, 2.0f); // the first one ends
  ASSERT_FALSE(state_.drips.drips[0].active);
  AddDrip(state_, 3, 3, 5, 9, 0.25f, 0.5f, 0.75f);
  const Drip& reused = state_.drips.drips[0];
  EXPECT_TRUE(reused.active);
  EXPECT_EQ(reused.x, 3.0f);
  EXPECT_EQ(reused.age, 0.0f);
  EXPECT_EQ(reused.ringFactor, 6.0f);
  EXPECT_EQ(reused.tint.x, 0.75f);
  EXPECT_EQ(reused.tint.z, 0.25f);
  EXPECT_EQ(state_.drips.activeDripCount, 2);
}

TEST_F(StepTest, MovementAdvancesOnlyWhenEnabled) {
  state_.settings.rotateXAmplitude = 90;
  state_.settings.rotateXTime = 5;
  ASSERT_TRUE(BuildSurface(state_, 4, 4));
  state_.settings.movementEnabled = 0;
  StartMovement(state_.movement, state_.settings);
  Step(state_, 0.5f);
  EXPECT_EQ(state_.movement.rotateX, 0.0f);
  EXPECT_EQ(state_.movement.scale, 1.0f);
  state_.settings.movementEnabled = 1;
  Step(state_, 0.0f);
  EXPECT_FLOAT_EQ(state_.movement.rotateX, 14.4f);
  EXPECT_FLOAT_EQ(state_.movement.scale, 0.78f);
}

} // namespace
