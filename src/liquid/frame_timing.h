// The timing around each frame of the effect: the elapsed time fed to Step, and the random drip
// attempt after the frame is drawn.
#pragma once

struct LiquidState;

// A millisecond clock; only differences of readings matter. ClockMs in the saver, a scripted
// clock in tests.
using FrameClock = double (*)();

// The readings kept from frame to frame, in double: performance-counter milliseconds since boot
// soon exceed what a float holds to the millisecond. A new one has none, as before a run's first
// frame.
struct FrameTiming {
  bool stepClockStarted = false;
  double lastStepTime = 0;
  bool dripClockStarted = false;
  double dripClockStart = 0;
  float lastDripTime = 0; // seconds since the drip clock started at which the last attempt was made
};

// Before the frame: returns the seconds since the previous frame's measurement (0 on the first
// frame) and takes a new reading for the next one.
float BeginFrameTiming(FrameTiming& timing, FrameClock clock);

// After the frame is drawn: at most every half second, with a chance of one in three, places a
// drip of random position, size, lifetime and tint in the state's pool. The attempt counts even
// when the pool is full. The first frame starts the drip clock.
void EndFrameTiming(LiquidState& state, FrameClock clock);
