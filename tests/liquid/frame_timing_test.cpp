// The frame timing and the random drip attempt, on a scripted clock.
#include <cstring>

#include "common/random.h"
#include "liquid/frame_timing.h"
#include "simulation_fixture.h"

namespace {

double scriptedNow = 0; // milliseconds
double ScriptedClock() {
  return scriptedNow;
}

class FrameTimingTest : public SimulationTest {
protected:
  void SetUp() override {
    SimulationTest::SetUp();
    scriptedNow = 1.0e9; // a machine that has been up for days
    SeedSaverRandom(12345);
  }
  // One frame as the saver runs it, the clock standing still during the frame.
  float Frame(double atMs) {
    scriptedNow = atMs;
    const float dt = BeginFrameTiming(ScriptedClock);
    EndFrameTiming(ScriptedClock);
    return dt;
  }
};

TEST_F(FrameTimingTest, ElapsedTimeIsMeasuredBetweenFrames) {
  EXPECT_EQ(Frame(1.0e9), 0.0f);
  EXPECT_FLOAT_EQ(Frame(1.0e9 + 16), 0.016f);
  EXPECT_FLOAT_EQ(Frame(1.0e9 + 17), 0.001f);
  EXPECT_FLOAT_EQ(Frame(1.0e9 + 1017), 1.0f);
}

TEST_F(FrameTimingTest, NoDripInTheFirstHalfSecond) {
  for (double t = 0; t <= 500; t += 5)
    Frame(1.0e9 + t);
  EXPECT_EQ(dripPool.drips, nullptr);
  EXPECT_EQ(LastDripTime(), 0.0f);
  for (double t = 505; t <= 1000 && !dripPool.drips; t += 5)
    Frame(1.0e9 + t);
  ASSERT_NE(dripPool.drips, nullptr);
  ASSERT_EQ(dripPool.activeDripCount, 1);
  EXPECT_GT(LastDripTime(), 0.5f);
  const Drip& drip = dripPool.drips[0];
  EXPECT_TRUE(drip.x >= 0 && drip.x <= 1024 && drip.y >= 0 && drip.y <= 768);
  EXPECT_TRUE(drip.peakAmplitude >= 5 && drip.peakAmplitude <= 10);
  EXPECT_TRUE(drip.lifetime >= 3 && drip.lifetime <= 7);
}

TEST_F(FrameTimingTest, DripsComeAtLeastHalfASecondApart) {
  effectSettings.maxDrips = 15;
  float previous = 0;
  int32_t drips = 0;
  for (double t = 0; t <= 20000; t += 10) {
    Frame(1.0e9 + t);
    if (LastDripTime() != previous) {
      EXPECT_GT(LastDripTime() - previous, 0.5f);
      previous = LastDripTime();
      ++drips;
    }
  }
  EXPECT_GT(drips, 20); // one in three of the frames after each half second
}

TEST_F(FrameTimingTest, FullPoolStillSpendsTheAttempt) {
  effectSettings.maxDrips = 3;
  for (int n = 0; n < 3; ++n)
    AddDrip(100.0f * n, 50, 5, 7, 0, 0, 0);
  Drip before[3];
  std::memcpy(before, dripPool.drips, sizeof before);
  for (double t = 0; t <= 2000 && LastDripTime() == 0; t += 10)
    Frame(1.0e9 + t);
  EXPECT_GT(LastDripTime(), 0.5f);
  EXPECT_EQ(std::memcmp(before, dripPool.drips, sizeof before), 0);
  EXPECT_EQ(dripPool.activeDripCount, 3);
}

TEST_F(FrameTimingTest, ResetStartsTheClocksAgain) {
  for (double t = 0; t <= 3000; t += 10)
    Frame(1.0e9 + t);
  ASSERT_GT(LastDripTime(), 0.0f);
  ResetSimulation();
  EXPECT_EQ(LastDripTime(), 0.0f);
  EXPECT_EQ(dripPool.drips, nullptr);
  EXPECT_EQ(Frame(5.0e9), 0.0f);
}

TEST(SaverRandomTest, SameSeedSameSequenceWithinRange) {
  SeedSaverRandom(7);
  int32_t first[64];
  for (int32_t& value : first) {
    value = SaverRandom();
    ASSERT_TRUE(value >= 0 && value <= SAVER_RANDOM_MAX);
  }
  SeedSaverRandom(7);
  for (int32_t value : first)
    EXPECT_EQ(SaverRandom(), value);
}

} // namespace
