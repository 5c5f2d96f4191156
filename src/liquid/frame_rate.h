// The frame-rate display's counter: frames counted over intervals of more than a second.
#pragma once

#include <cstdint>

struct FrameRateCounter {
  int32_t frames = 0;    // frames since the last mark
  int32_t shownRate = 0; // the value on screen; 0 until the first interval has passed
  // A millisecond clock reading. Kept in double: the clock counts from boot, and a float would
  // lose whole seconds after a few days of uptime.
  double mark = 0;
  bool started = false;
};

// Counts one drawn frame and returns the rate to show. clock gives milliseconds; it is read once
// per frame and once more when an interval closes.
int32_t CountFrame(FrameRateCounter& counter, double (*clock)());
