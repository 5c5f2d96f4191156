// The fast Step against the reference: byte-identical heights, colours and normals after every
// step, for every kernel set and thread count, with drips of every age (ringFactor negative
// after 6 s) and a drip of size 0; once with ordinary drips alone and once beside a drip whose
// phase leaves the int range (whose heights would drown the ordinary drips' own).
#include <cstring>
#include <string>
#include <vector>

#include "common/random.h"
#include "simulation_fixture.h"
#include "step_oracle.h"

namespace {

struct IdentityCase {
  int32_t columns, rows;
  StepKernelChoice kernels;
  int32_t threads;
  bool colorTweak;
  int32_t steps;
};

std::string Describe(const IdentityCase& c, bool huge) {
  return std::to_string(c.columns) + "x" + std::to_string(c.rows) +
         (c.kernels == KernelAvx2 ? " avx2" : " sse2") + " threads " + std::to_string(c.threads) +
         (c.colorTweak ? " tint" : " plain") + (huge ? " with the huge drip" : " ordinary drips");
}

bool SameBytes(const std::vector<Vec3>& want, const Vec3* got) {
  return std::memcmp(want.data(), got, want.size() * sizeof(Vec3)) == 0;
}

// The first vertex where the arrays differ, for the failure message.
int32_t FirstDifference(const std::vector<Vec3>& want, const Vec3* got) {
  for (size_t v = 0; v < want.size(); ++v) {
    if (std::memcmp(&want[v], &got[v], sizeof(Vec3)) != 0)
      return static_cast<int32_t>(v);
  }
  return -1;
}

testing::AssertionResult SameSurface(const LiquidGrid& g, const OracleState& oracle) {
  const struct {
    const char* name;
    const std::vector<Vec3>& want;
    const Vec3* got;
  } arrays[] = {{"positions", oracle.positions, g.positions},
                {"colors", oracle.colors, g.colors},
                {"faceNormals", oracle.faceNormals, g.faceNormals},
                {"vertexNormals", oracle.vertexNormals, g.vertexNormals}};
  for (const auto& a : arrays) {
    if (!SameBytes(a.want, a.got))
      return testing::AssertionFailure() << a.name << " at " << FirstDifference(a.want, a.got);
  }
  return testing::AssertionSuccess();
}

class StepIdentityTest : public SimulationTest {
protected:
  // Adds the same drip to both sides.
  void AddBoth(OracleState& oracle, float x, float y, float size, float lifetime) {
    const float t1 = Unit(), t2 = Unit(), t3 = Unit();
    AddDrip(state_, x, y, size, lifetime, t1, t2, t3);
    OracleAddDrip(oracle, x, y, size, lifetime, t1, t2, t3);
  }
  static float Unit() { return static_cast<float>(SaverRandom()) / SAVER_RANDOM_MAX; }

  // huge: with the drip of size and lifetime 1e30.
  void Run(const IdentityCase& c, bool huge) {
    const std::string where = Describe(c, huge);
    if (c.kernels == KernelAvx2 && !Avx2Supported())
      return; // nothing to compare on this processor; the SSE2 cases still run
    ASSERT_TRUE(state_.engine.SelectKernels(c.kernels));
    ASSERT_TRUE(state_.engine.workers.Start(c.threads));
    state_.settings.colorTweakEnabled = c.colorTweak;
    state_.settings.maxDrips = 15;
    ASSERT_TRUE(BuildSurface(state_, c.columns, c.rows));
    FreeDripPool(state_.drips);
    AddDrip(state_, 0, 0, 0, 0, 0, 0, 0); // makes the pool; the drip ends in the first step
    OracleState oracle = CaptureOracleState(state_);
    SeedSaverRandom(99);
    AddBoth(oracle, 512, 384, 0, 6.5f); // size 0: no tint, no height
    if (huge)
      AddBoth(oracle, -40, 900, 1.0e30f, 1.0e30f); // phase far outside the int range
    for (int32_t n = 0; n < c.steps; ++n) {
      if (n % 3 == 0)
        AddBoth(oracle, 1024 * Unit(), 768 * Unit(), 5 + 5 * Unit(), 3 + 4 * Unit());
      // Halfway, one huge step ends the ordinary drips and drives the long one's phase out of
      // the int range.
      const float dt = n == 0 ? 0.0f : (n == c.steps / 2 ? 1.0e9f : 0.05f + 0.3f * Unit());
      Step(state_, dt);
      OracleStep(oracle, dt);
      ASSERT_EQ(state_.drips.activeDripCount, oracle.activeDripCount) << where;
      ASSERT_TRUE(SameSurface(state_.grid, oracle)) << where << " after step " << n;
    }
  }
};

TEST_F(StepIdentityTest, MatchesTheReferenceByteForByte) {
  RecordProperty("avx2", Avx2Supported() ? "compared" : "absent");
  const IdentityCase cases[] = {
      {100, 75, KernelSse2, 1, true, 60},  {100, 75, KernelAvx2, 1, true, 60},
      {100, 75, KernelAvx2, 1, false, 60}, {37, 23, KernelSse2, 1, true, 60},
      {37, 23, KernelAvx2, 1, true, 60},   {2, 2, KernelAvx2, 1, true, 20},
      {9, 2, KernelSse2, 1, true, 20},     {640, 480, KernelAvx2, 2, true, 8},
      {640, 480, KernelSse2, 3, false, 4}, {641, 7, KernelAvx2, 3, true, 30},
  };
  for (const IdentityCase& c : cases) {
    for (bool huge : {false, true}) {
      SCOPED_TRACE(Describe(c, huge));
      FreeDripPool(state_.drips);
      Run(c, huge);
    }
  }
}

// The share each worker takes must not change a byte: one, two and five threads give the same.
TEST_F(StepIdentityTest, ThreadCountDoesNotChangeTheResult) {
  std::vector<Vec3> first;
  for (int32_t threads : {1, 2, 5}) {
    ASSERT_TRUE(state_.engine.workers.Start(threads));
    ASSERT_TRUE(BuildSurface(state_, 640, 480));
    SeedDripsOfEveryAge(state_, 15, 4242);
    Step(state_, 0.01f);
    std::vector<Vec3> normals(state_.grid.vertexNormals,
                              state_.grid.vertexNormals + state_.grid.vertexCount);
    std::vector<Vec3> heights(state_.grid.positions,
                              state_.grid.positions + state_.grid.vertexCount);
    normals.insert(normals.end(), heights.begin(), heights.end());
    if (first.empty())
      first = normals;
    else
      EXPECT_EQ(std::memcmp(first.data(), normals.data(), first.size() * sizeof(Vec3)), 0)
          << threads << " threads";
  }
}

// Each state keeps its own surface: two of different sizes, stepped in turn on two threads each,
// match their own references as one alone does.
TEST(LiquidStates, StepApartFromEachOther) {
  LiquidState large;
  LiquidState small;
  const struct {
    LiquidState& state;
    int32_t columns, rows, drips;
    uint32_t seed;
  } sides[] = {{large, 640, 480, 15, 77}, {small, 37, 23, 5, 78}};
  std::vector<OracleState> oracles;
  for (const auto& side : sides) {
    ASSERT_TRUE(side.state.engine.workers.Start(2));
    ASSERT_TRUE(BuildSurface(side.state, side.columns, side.rows));
    SeedDripsOfEveryAge(side.state, side.drips, side.seed);
    oracles.push_back(CaptureOracleState(side.state));
  }
  for (int32_t n = 0; n < 6; ++n) {
    for (size_t k = 0; k < oracles.size(); ++k) {
      Step(sides[k].state, 0.05f);
      OracleStep(oracles[k], 0.05f);
      ASSERT_TRUE(SameSurface(sides[k].state.grid, oracles[k]))
          << sides[k].columns << " x " << sides[k].rows << " after step " << n;
    }
  }
}

TEST_F(StepIdentityTest, PoolSizeIsDefaultedAndBounded) {
  ASSERT_TRUE(state_.engine.workers.Start());
  EXPECT_GE(state_.engine.workers.Count(), 1);
  EXPECT_LE(state_.engine.workers.Count(), 2);
  ASSERT_TRUE(state_.engine.workers.Start(100));
  EXPECT_EQ(state_.engine.workers.Count(), MAX_STEP_WORKERS);
  state_.engine.workers.Stop();
  EXPECT_EQ(state_.engine.workers.Count(), 1);
  state_.engine.workers.Stop();
}

} // namespace
