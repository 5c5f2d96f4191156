// The timing around each frame of the effect: the elapsed time fed to Step, and the random drip
// attempt after the frame is drawn.
#pragma once

// A millisecond clock; only differences of readings matter. ClockMs in the saver, a scripted
// clock in tests.
using FrameClock = double (*)();

// Before the frame: returns the seconds since the previous frame's measurement (0 on the first
// frame) and takes a new reading for the next one.
float BeginFrameTiming(FrameClock clock);

// After the frame is drawn: at most every half second, with a chance of one in three, places a
// drip of random position, size, lifetime and tint. The attempt counts even when the pool is
// full. The first frame starts the drip clock.
void EndFrameTiming(FrameClock clock);

// Seconds since the drip clock started at which the last attempt was made.
float LastDripTime();

// Forgets all readings, as before a run's first frame.
void ResetFrameTiming();
