// The frame pacer: the refresh rate it paces to, the next frame's time, and its judgement of a
// swap that is meant to wait for the display.
#include "shell/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayRefreshRate, ZeroAndOneMeanTheDefaultSixty) {
  const struct {
    int32_t reported, want;
  } cases[] = {{0, 60}, {1, 60}, {-3, 60}, {2, 2}, {50, 50}, {60, 60}, {75, 75}, {144, 144}};
  for (const auto& c : cases)
    EXPECT_EQ(DisplayRefreshRate(c.reported), c.want) << c.reported;
}

// Frames drawn at a 20 ms frame time (50 Hz) by the clock: each row is one frame, shown at
// shownMs, after which the next is due at the given time.
TEST(FramePacer, PacesByTheClockWhenTheSwapDoesNot) {
  FramePacer pacer;
  pacer.Start(50, false, 1000);
  EXPECT_DOUBLE_EQ(pacer.FrameMs(), 20);
  EXPECT_EQ(pacer.MsUntilNextFrame(1000), 0);
  const struct {
    double shownMs;
    double nextDueMs;
    const char* what;
  } frames[] = {
      {1004, 1020, "a quick frame: the next one a frame time after the first was due"},
      {1023, 1040, "drawn a little late, the rhythm holds"},
      {1041, 1060, ""},
      {1095, 1095, "a slow frame: the next one at once, no burst to catch up"},
      {1100, 1115, ""},
      {1115, 1135, "shown exactly when the next was due"},
  };
  for (const auto& f : frames) {
    pacer.FrameShown(f.shownMs);
    EXPECT_DOUBLE_EQ(pacer.MsUntilNextFrame(f.shownMs), f.nextDueMs - f.shownMs) << f.what;
    EXPECT_EQ(pacer.MsUntilNextFrame(f.nextDueMs), 0) << f.what;
    EXPECT_EQ(pacer.MsUntilNextFrame(f.nextDueMs + 7), 0) << f.what;
  }
  EXPECT_FALSE(pacer.SwapPaces());
}

TEST(FramePacer, NeverWaitsLongerThanAFrameTime) {
  FramePacer pacer;
  pacer.Start(0, false, 5000); // 60 Hz
  pacer.FrameShown(5001);
  EXPECT_NEAR(pacer.MsUntilNextFrame(5001), 1000.0 / 60 - 1, 1e-9);
  // The clock stepped back by a minute.
  EXPECT_NEAR(pacer.MsUntilNextFrame(5001 - 60000), 1000.0 / 60, 1e-9);
}

// Frames shown every intervalMs with the swap interval set, at 60 Hz (16.7 ms).
FramePacer ShowSwappedFrames(int frames, double intervalMs) {
  FramePacer pacer;
  pacer.Start(60, true, 0);
  double now = 250; // the first frame loaded pictures
  for (int k = 0; k < frames; ++k, now += intervalMs)
    pacer.FrameShown(now);
  return pacer;
}

TEST(FramePacer, TrustsASwapThatKeepsToTheDisplay) {
  const struct {
    double intervalMs;
    int frames;
    bool swapPaces;
  } cases[] = {
      {16.7, 200, true},  // the swap waits for each refresh
      {16.2, 200, true},  // a display a little faster than it reports
      {40.0, 200, true},  // drawing is slower than the display: nothing to wait for anyway
      {2.0, 30, true},    // too few frames to judge
      {2.0, 31, false},   // a whole run of frames far faster than the display
      {15.5, 200, false}, // drawing that takes nearly a frame time, with a swap that waits not
  };
  for (const auto& c : cases) {
    FramePacer pacer = ShowSwappedFrames(c.frames, c.intervalMs);
    EXPECT_EQ(pacer.SwapPaces(), c.swapPaces) << c.intervalMs << " ms x " << c.frames;
    // While the swap paces the loop never waits; after it failed, the clock paces it.
    const double lastShown = 250 + (c.frames - 1) * c.intervalMs;
    EXPECT_EQ(pacer.MsUntilNextFrame(lastShown) > 0, !c.swapPaces) << c.intervalMs;
  }
}

TEST(FramePacer, ASwapThatStopsWaitingIsCaughtByTheNextRun) {
  FramePacer pacer;
  pacer.Start(60, true, 0);
  double now = 0;
  for (int k = 0; k < 91; ++k, now += 16.7)
    pacer.FrameShown(now);
  ASSERT_TRUE(pacer.SwapPaces());
  for (int k = 0; k < 30; ++k, now += 1)
    pacer.FrameShown(now);
  EXPECT_FALSE(pacer.SwapPaces());
  EXPECT_NEAR(pacer.MsUntilNextFrame(now - 1), 1000.0 / 60, 1e-9);
}

} // namespace
