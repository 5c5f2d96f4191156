// Frame pacing: when the next frame is due for a loop that draws no more frames than the display
// shows, either because the buffer swap waits for the display or by waiting for the frame's time.
#pragma once

#include <cstdint>

// The display's refresh rate in frames per second, as the system reports it; 0 and 1 mean the
// hardware's default rate, taken as 60.
int32_t DisplayRefreshRate(int32_t reported);

class FramePacer {
public:
  // Starts pacing at refreshRate frames per second (see DisplayRefreshRate) at nowMs; the first
  // frame is due at once. swapIntervalSet: the driver accepted one refresh per swap, so the swap
  // itself may wait for the display. Whether it does is judged from the frames shown: while
  // runs of 30 come no faster than the display shows them (within 3 %) the pacer never waits;
  // once a run comes faster, it paces by the clock for the rest of the run.
  void Start(int32_t refreshRate, bool swapIntervalSet, double nowMs);

  // Milliseconds until the next frame is due, at most one frame time; 0 means draw now.
  double MsUntilNextFrame(double nowMs) const;

  // Called once a frame has been presented. A frame shown late moves the next one on from now
  // rather than drawing the missed ones in a burst.
  void FrameShown(double nowMs);

  // True while the buffer swap is trusted to wait for the display.
  bool SwapPaces() const { return swapPaces_; }

  double FrameMs() const { return frameMs_; }

private:
  double frameMs_ = 0;
  double dueMs_ = 0;
  bool swapPaces_ = false;
  // The run of frames the swap's pacing is judged on.
  int32_t runFrames_ = -1; // -1 before the first frame of a run is shown
  double runStartMs_ = 0;
};
