// The movement oscillators.
#include <gtest/gtest.h>

#include <cmath>

#include "liquid/movement.h"

namespace {

TEST(MovementTest, AngleWithoutTimeIsAConstantTilt) {
  MotionOscillator o;
  StartAngleOscillator(o, 30, 0);
  EXPECT_EQ(o.rate, 0.0f);
  EXPECT_EQ(o.step, 0.0f);
  for (int n = 0; n < 5; ++n)
    EXPECT_EQ(AdvanceOscillator(o, 0.5f), 30.0f);
}

TEST(MovementTest, AngleSwingsAt216DegreesPerSecondAndTurns) {
  MotionOscillator o;
  StartAngleOscillator(o, 90, 5);
  EXPECT_EQ(o.period, 5);
  EXPECT_EQ(o.counter, 2.0f);
  EXPECT_FLOAT_EQ(o.rate, 36.0f);
  const float first = AdvanceOscillator(o, 1.0f / 30);
  EXPECT_FLOAT_EQ(first, 14.4f);
  EXPECT_FLOAT_EQ(AdvanceOscillator(o, 1.0f / 30) - first, 216.0f / 30);
  // Rises past 90 (overshooting by up to two steps), then falls.
  float previous = first, peak = first;
  int n = 0;
  for (; n < 100 && o.rising; ++n)
    peak = previous = AdvanceOscillator(o, 1.0f / 30);
  ASSERT_FALSE(o.rising);
  EXPECT_GT(peak, 90.0f);
  EXPECT_LE(peak, 90.0f + 2 * 7.2f + 1e-3f);
  const float next = AdvanceOscillator(o, 1.0f / 30);
  EXPECT_GT(next, previous); // the counter still moved up in the step that flipped
  EXPECT_LT(AdvanceOscillator(o, 1.0f / 30), next);
}

TEST(MovementTest, ZoomOscillatesBetweenItsInverseAndItself) {
  MotionOscillator o;
  StartZoomOscillator(o, 20, 10);
  EXPECT_FLOAT_EQ(o.max, 2.0f);
  EXPECT_FLOAT_EQ(o.min, 0.5f);
  EXPECT_FLOAT_EQ(o.rate, 0.15f);
  EXPECT_FLOAT_EQ(o.step, 0.1f);
  EXPECT_FLOAT_EQ(AdvanceOscillator(o, 0), 0.075f);
}

TEST(MovementTest, ZoomOfTenOrLessHoldsItsScale) {
  const struct {
    float amplitude, time, want;
  } cases[] = {{7.8f, 0, 0.78f}, {7.8f, 10, 0.78f}, {10, 10, 1.0f}, {0, 4, 0.0f}};
  for (const auto& c : cases) {
    MotionOscillator o;
    StartZoomOscillator(o, c.amplitude, c.time);
    EXPECT_EQ(o.rate, 0.0f) << c.amplitude;
    EXPECT_FLOAT_EQ(AdvanceOscillator(o, 1), c.want) << c.amplitude;
  }
}

TEST(MovementTest, OutOfRangeTimesTruncateToDefinedPeriods) {
  const struct {
    float time;
    int32_t wantPeriod;
  } cases[] = {{5.9f, 5}, {-5.9f, -5},           {3.0e12f, 1000000000}, {-3.0e12f, -1000000000},
               {NAN, 0},  {INFINITY, 1000000000}};
  for (const auto& c : cases) {
    MotionOscillator o;
    StartAngleOscillator(o, 45, c.time);
    EXPECT_EQ(o.period, c.wantPeriod) << c.time;
  }
}

} // namespace
