#include "common/clock.h"

#include <gtest/gtest.h>

TEST(ClockMs, ScalesTheCounterToMilliseconds) {
  EXPECT_DOUBLE_EQ(ClockMsFrom(true, 3000, 1000, 7), 3000.0);
  EXPECT_DOUBLE_EQ(ClockMsFrom(true, 10000000, 10000000, 7), 1000.0);
}

TEST(ClockMs, FallsBackToTheTickCount) {
  EXPECT_DOUBLE_EQ(ClockMsFrom(false, 0, 0, 4000000000u), 4000000000.0);
  EXPECT_DOUBLE_EQ(ClockMsFrom(false, 0, 0, 1500) - ClockMsFrom(false, 0, 0, 500), 1000.0);
}

TEST(ClockMs, Advances) {
  const double start = ClockMs();
  double now = start;
  while (now == start)
    now = ClockMs();
  EXPECT_GT(now, start);
}
