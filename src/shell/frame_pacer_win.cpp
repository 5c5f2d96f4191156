// Frame pacing on Windows.
#include "shell/frame_pacer_win.h"

#include <windows.h>

#include <mmsystem.h>

#include <cmath>

#include "common/clock.h"

namespace {

// The wait's timer resolution while pacing: the default tick of about 15.6 ms is near a whole
// frame time and would halve the frame rate.
constexpr UINT TIMER_PERIOD_MS = 1;
constexpr int SWAP_EVERY_REFRESH = 1;

using SwapIntervalFunction = BOOL(WINAPI*)(int interval);

// One refresh per swap on the current context; false when the driver has no
// WGL_EXT_swap_control or refuses.
bool SetSwapInterval() {
  // Through void*: the system hands every extension function out under one generic type.
  const auto setInterval = reinterpret_cast<SwapIntervalFunction>(
      reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
  return setInterval != nullptr && setInterval(SWAP_EVERY_REFRESH) != FALSE;
}

int32_t ReportedRefreshRate() {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
    return 0;
  }
  return static_cast<int32_t>(mode.dmDisplayFrequency);
}

} // namespace

DisplayPacing::DisplayPacing(bool limit) : limit_(limit) {
  if (!limit_) {
    return;
  }
  const bool swapIntervalSet = SetSwapInterval();
  finePeriod_ = timeBeginPeriod(TIMER_PERIOD_MS) == TIMERR_NOERROR;
  pacer_.Start(ReportedRefreshRate(), swapIntervalSet, ClockMs());
}

DisplayPacing::~DisplayPacing() {
  if (finePeriod_) {
    timeEndPeriod(TIMER_PERIOD_MS);
  }
}

bool DisplayPacing::FrameDue() const {
  return !limit_ || pacer_.MsUntilNextFrame(ClockMs()) <= 0;
}

void DisplayPacing::WaitForFrameOrMessage() const {
  const double waitMs = pacer_.MsUntilNextFrame(ClockMs());
  if (waitMs <= 0) {
    return;
  }
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::ceil(waitMs)), QS_ALLINPUT);
}

void DisplayPacing::FrameShown() {
  if (limit_) {
    pacer_.FrameShown(ClockMs());
  }
}
