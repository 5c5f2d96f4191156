// Step and the drips: envelope, ring phase, colours, pool limits.
#include <cmath>
#include <cstring>

#include "simulation_fixture.h"
#include "step_oracle.h"

namespace {

using StepTest = SimulationTest;

int32_t VertexAt(float x, float y) {
  const LiquidGrid& g = liquidGrid;
  for (int32_t v = 0; v < g.vertexCount; ++v) {
    if (g.positions[v].x == x && g.positions[v].y == y)
      return v;
  }
  return -1;
}

TEST_F(StepTest, ZeroStepWithoutDripsLeavesAFlatWhiteSurface) {
  ASSERT_TRUE(BuildLiquidGrid(100, 75));
  Step(0);
  const LiquidGrid& g = liquidGrid;
  for (int32_t v = 0; v < g.vertexCount; ++v) {
    ASSERT_EQ(g.positions[v].z, 0.0f) << v;
    ASSERT_TRUE(g.colors[v].x == 1 && g.colors[v].y == 1 && g.colors[v].z == 1) << v;
    ASSERT_TRUE(g.faceNormals[v].x == 0 && g.faceNormals[v].y == 0 && g.faceNormals[v].z == 1) << v;
    ASSERT_TRUE(g.vertexNormals[v].x == 0 && g.vertexNormals[v].y == 0 && g.vertexNormals[v].z == 1)
        << v;
  }
  EXPECT_FLOAT_EQ(movementState.scale, 0.78f);
  EXPECT_EQ(movementState.rotateX, 0.0f);
}

TEST_F(StepTest, EnvelopeRisesHoldsFallsAndEnds) {
  AddDrip(512, 384, 5, 4, 0, 0, 0);
  ASSERT_EQ(dripPool.activeDripCount, 1);
  const Drip& drip = dripPool.drips[0];
  const struct {
    float dt, wantAge, wantAmplitude;
  } steps[] = {{1.0f, 1.0f, 2.5f}, {1.0f, 2.0f, 5.0f}, {0.4f, 2.4f, 5.0f}, {0.8f, 3.2f, 2.5f}};
  for (const auto& s : steps) {
    AgeDrips(s.dt);
    EXPECT_NEAR(drip.age, s.wantAge, 1e-5f);
    EXPECT_NEAR(drip.amplitude, s.wantAmplitude, 1e-4f) << "age " << s.wantAge;
    EXPECT_TRUE(drip.active);
  }
  EXPECT_NEAR(drip.ringFactor, 6.0f - 3.2f, 1e-5f);
  AgeDrips(0.79f); // age 3.99: the last moments of the fall
  EXPECT_TRUE(drip.active);
  EXPECT_NEAR(drip.amplitude, 5 * 0.01f / 1.6f, 1e-4f);
  AgeDrips(0.02f); // age 4.01: past the lifetime
  EXPECT_FALSE(drip.active);
  EXPECT_EQ(dripPool.activeDripCount, 0);
  AgeDrips(1.0f); // a freed slot is not aged any more
  EXPECT_EQ(dripPool.activeDripCount, 0);
}

// Grid spacing 4 x 4, so vertices sit on (612, 384) and on the drip's centre (512, 384).
TEST_F(StepTest, WorkedPhaseReadsTheExpectedTableEntries) {
  effectSettings.colorTweakEnabled = 0;
  ASSERT_TRUE(BuildLiquidGrid(257, 193));
  AddDrip(512, 384, 5, 4, 0, 0, 0);
  Step(1.0f);
  const Drip& drip = dripPool.drips[0];
  ASSERT_FLOAT_EQ(drip.ringFactor, 5.0f);
  ASSERT_FLOAT_EQ(drip.amplitude, 2.5f);
  const int32_t ring = VertexAt(612, 384);
  const int32_t centre = VertexAt(512, 384);
  ASSERT_GE(ring, 0);
  ASSERT_GE(centre, 0);
  EXPECT_EQ(liquidGrid.positions[ring].z, sineTable.values[58] * 2.5f);
  EXPECT_EQ(liquidGrid.positions[centre].z, sineTable.values[50] * 2.5f);
  EXPECT_NEAR(liquidGrid.positions[ring].z / 2.5f, 0.8231f, 1e-4f);
  EXPECT_NEAR(liquidGrid.positions[centre].z / 2.5f, -0.0332f, 1e-4f);
}

TEST_F(StepTest, ColoursStayWhiteWithColourTweakingOff) {
  effectSettings.colorTweakEnabled = 0;
  ASSERT_TRUE(BuildLiquidGrid(50, 37));
  AddDrip(300, 200, 8, 5, 0.2f, 0.5f, 0.9f);
  AddDrip(700, 500, 8, 5, 0.7f, 0.1f, 0.3f);
  Step(1.5f);
  bool moved = false;
  for (int32_t v = 0; v < liquidGrid.vertexCount; ++v) {
    const Vec3 c = liquidGrid.colors[v];
    ASSERT_TRUE(c.x == 1 && c.y == 1 && c.z == 1) << v;
    moved = moved || liquidGrid.positions[v].z != 0;
  }
  EXPECT_TRUE(moved);
}

TEST_F(StepTest, TintDarkensByEachDripsWeight) {
  ASSERT_TRUE(BuildLiquidGrid(50, 37));
  AddDrip(300, 200, 8, 5, 0.0f, 1.0f, 0.5f); // tint (1, 0, 0.5)
  Step(1.5f);
  const float amplitude = dripPool.drips[0].amplitude;
  for (int32_t v = 0; v < liquidGrid.vertexCount; ++v) {
    const float s = liquidGrid.positions[v].z;
    const Vec3 c = liquidGrid.colors[v];
    ASSERT_NEAR(c.x, 1 - s / 8, 1e-6f) << v;
    ASSERT_EQ(c.y, 1.0f) << v;
    ASSERT_NEAR(c.z, 1 - s * 0.5f / 8, 1e-6f) << v;
    ASSERT_LE(std::fabs(s), amplitude);
  }
}

// With waveHeight 0 every drip has size 0; its tint weight would be infinite.
TEST_F(StepTest, DripOfSizeZeroLeavesColoursAlone) {
  ASSERT_TRUE(BuildLiquidGrid(40, 30));
  AddDrip(300, 200, 0, 5, 0.2f, 0.5f, 0.9f);
  Step(1.0f);
  for (int32_t v = 0; v < liquidGrid.vertexCount; ++v) {
    const Vec3 c = liquidGrid.colors[v];
    ASSERT_TRUE(c.x == 1 && c.y == 1 && c.z == 1) << v;
    ASSERT_EQ(liquidGrid.positions[v].z, 0.0f) << v;
  }
}

TEST_F(StepTest, PoolSizeIsMaxDripsClampedToFifteen) {
  const struct {
    int32_t maxDrips, wantSlots;
  } cases[] = {{-3, 0}, {0, 0}, {3, 3}, {15, 15}, {99, 15}};
  for (const auto& c : cases) {
    FreeDripPool();
    effectSettings.maxDrips = c.maxDrips;
    for (int n = 0; n < 20; ++n)
      AddDrip(10.0f * n, 10, 5, 5, 0, 0, 0);
    EXPECT_EQ(dripPool.slotCount, c.wantSlots) << c.maxDrips;
    EXPECT_EQ(dripPool.activeDripCount, c.wantSlots) << c.maxDrips;
  }
}

TEST_F(StepTest, FreedSlotIsReusedFirst) {
  AddDrip(1, 1, 5, 1, 0, 0, 0);
  AddDrip(2, 2, 5, 9, 0, 0, 0);
  AgeDrips(2.0f); // the first one ends
  ASSERT_FALSE(dripPool.drips[0].active);
  AddDrip(3, 3, 5, 9, 0.25f, 0.5f, 0.75f);
  const Drip& reused = dripPool.drips[0];
  EXPECT_TRUE(reused.active);
  EXPECT_EQ(reused.x, 3.0f);
  EXPECT_EQ(reused.age, 0.0f);
  EXPECT_EQ(reused.ringFactor, 6.0f);
  EXPECT_EQ(reused.tint.x, 0.75f);
  EXPECT_EQ(reused.tint.z, 0.25f);
  EXPECT_EQ(dripPool.activeDripCount, 2);
}

TEST_F(StepTest, MovementAdvancesOnlyWhenEnabled) {
  effectSettings.rotateXAmplitude = 90;
  effectSettings.rotateXTime = 5;
  ASSERT_TRUE(BuildLiquidGrid(4, 4));
  effectSettings.movementEnabled = 0;
  StartMovement();
  Step(0.5f);
  EXPECT_EQ(movementState.rotateX, 0.0f);
  EXPECT_EQ(movementState.scale, 1.0f);
  effectSettings.movementEnabled = 1;
  Step(0.0f);
  EXPECT_FLOAT_EQ(movementState.rotateX, 14.4f);
  EXPECT_FLOAT_EQ(movementState.scale, 0.78f);
}

} // namespace
