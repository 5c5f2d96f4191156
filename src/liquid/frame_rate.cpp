// The frame-rate display's counter.
#include "liquid/frame_rate.h"

namespace {

constexpr double INTERVAL_MS = 1000.0;

} // namespace

int32_t CountFrame(FrameRateCounter& counter, double (*clock)()) {
  if (!counter.started) {
    counter.mark = clock();
    counter.started = true;
  }
  ++counter.frames;
  if (clock() - counter.mark > INTERVAL_MS) {
    counter.mark = clock();
    counter.shownRate = counter.frames;
    counter.frames = 0;
  }
  return counter.shownRate;
}
