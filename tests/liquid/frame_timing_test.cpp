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
    const float dt = BeginFrameTiming(state_.timing, ScriptedClock);
    EndFrameTiming(state_, ScriptedClock);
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
  EXPECT_EQ(state_.drips.drips, nullptr);
  EXPECT_EQ(state_.timing.lastDripTime, 0.0f);
  for (double t = 505; t <= 1000 && !state_.drips.drips; t += 5)
    Frame(1.0e9 + t);
  ASSERT_NE(state_.drips.drips, nullptr);
  ASSERT_EQ(state_.drips.activeDripCount, 1);
  EXPECT_GT(state_.timing.lastDripTime, 0.5f);
  // The saver's next draw, then the same generator replayed: each frame past the half second draws
  // once, and the first draw divisible by 3 is followed by the drip's seven, r1 first.
  const int32_t saverNext = SaverRandom();
  SeedSaverRandom(12345);
  while (SaverRandom() % 3 != 0) {
  }
  float r[8];
  for (int k = 1; k <= 7; ++k)
    r[k] = static_cast<float>(SaverRandom()) * (1.0f / 32767.0f);
  // No draw more and none less.
  EXPECT_EQ(SaverRandom(), saverNext);
  const Drip& drip = state_.drips.drips[0];
  EXPECT_EQ(drip.x, WORLD_WIDTH * r[7]);
  EXPECT_EQ(drip.y, WORLD_HEIGHT * r[6]);
  EXPECT_EQ(drip.peakAmplitude, 5.0f + 5.0f * r[5]);
  EXPECT_EQ(drip.amplitude, drip.peakAmplitude);
  EXPECT_EQ(drip.lifetime, 3.0f + 4.0f * r[4]);
  EXPECT_EQ(drip.tint.x, 1.0f - r[3]);
  EXPECT_EQ(drip.tint.y, 1.0f - r[2]);
  EXPECT_EQ(drip.tint.z, 1.0f - r[1]);
  EXPECT_EQ(drip.age, 0.0f);
}

TEST_F(FrameTimingTest, DripsComeAtLeastHalfASecondApart) {
  state_.settings.maxDrips = 15;
  float previous = 0;
  int32_t drips = 0;
  for (double t = 0; t <= 20000; t += 10) {
    Frame(1.0e9 + t);
    if (state_.timing.lastDripTime != previous) {
      EXPECT_GT(state_.timing.lastDripTime - previous, 0.5f);
      previous = state_.timing.lastDripTime;
      ++drips;
    }
  }
  EXPECT_GT(drips, 20); // one in three of the frames after each half second
}

TEST_F(FrameTimingTest, FullPoolStillSpendsTheAttempt) {
  state_.settings.maxDrips = 3;
  for (int n = 0; n < 3; ++n)
    AddDrip(state_, 100.0f * n, 50, 5, 7, 0, 0, 0);
  Drip before[3];
  std::memcpy(before, state_.drips.drips, sizeof before);
  for (double t = 0; t <= 2000 && state_.timing.lastDripTime == 0; t += 10)
    Frame(1.0e9 + t);
  EXPECT_GT(state_.timing.lastDripTime, 0.5f);
  EXPECT_EQ(std::memcmp(before, state_.drips.drips, sizeof before), 0);
  EXPECT_EQ(state_.drips.activeDripCount, 3);
}

TEST_F(FrameTimingTest, ResetStartsTheClocksAgain) {
  for (double t = 0; t <= 3000; t += 10)
    Frame(1.0e9 + t);
  ASSERT_GT(state_.timing.lastDripTime, 0.0f);
  ResetSimulation(state_);
  EXPECT_EQ(state_.timing.lastDripTime, 0.0f);
  EXPECT_EQ(state_.drips.drips, nullptr);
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
