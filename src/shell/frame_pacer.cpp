// The next frame's time, and whether the swap keeps to the display's rate.
#include "shell/frame_pacer.h"

namespace {

constexpr int32_t DEFAULT_REFRESH_RATE = 60;
constexpr double MS_PER_SECOND = 1000.0;
// Frames per run when judging the swap, and the share of a frame time the frames of a run must
// take on average. A swap that waits for the display takes a whole frame time of the display's
// true rate, which the reported whole number of hertz may overstate by a few percent (59.94 Hz
// reported as 60 or 59); one that does not takes what drawing takes, which can itself be nearly
// a frame time, so the share leaves no more room than that.
constexpr int32_t SWAP_RUN_FRAMES = 30;
constexpr double SWAP_PACED_SHARE = 0.97;

} // namespace

int32_t DisplayRefreshRate(int32_t reported) {
  return reported <= 1 ? DEFAULT_REFRESH_RATE : reported;
}

void FramePacer::Start(int32_t refreshRate, bool swapIntervalSet, double nowMs) {
  frameMs_ = MS_PER_SECOND / DisplayRefreshRate(refreshRate);
  dueMs_ = nowMs;
  swapPaces_ = swapIntervalSet;
  runFrames_ = -1;
  runStartMs_ = nowMs;
}

double FramePacer::MsUntilNextFrame(double nowMs) const {
  if (swapPaces_ || nowMs >= dueMs_) {
    return 0;
  }
  // A clock that stepped back must not stall the loop.
  const double wait = dueMs_ - nowMs;
  return wait < frameMs_ ? wait : frameMs_;
}

void FramePacer::FrameShown(double nowMs) {
  if (swapPaces_) {
    // The first frame of a run may have waited for anything; the run starts when it is shown.
    if (runFrames_ < 0 || nowMs < runStartMs_) {
      runFrames_ = 0;
      runStartMs_ = nowMs;
      return;
    }
    if (++runFrames_ < SWAP_RUN_FRAMES) {
      return;
    }
    const double averageMs = (nowMs - runStartMs_) / runFrames_;
    runFrames_ = 0;
    runStartMs_ = nowMs;
    if (averageMs >= SWAP_PACED_SHARE * frameMs_) {
      return;
    }
    swapPaces_ = false;
    dueMs_ = nowMs;
  }
  dueMs_ += frameMs_;
  if (dueMs_ < nowMs) {
    dueMs_ = nowMs;
  }
}
