// The order of attempts of a display mode switch and its error messages.
#include "shell/display_mode.h"

#include <cstdio>

namespace {

constexpr int32_t MESSAGE_SIZE = 1024;

const char* MessageFormatFor(int32_t result) {
  switch (result) {
  case DISPLAY_CHANGE_RESTART:
    return "You must change your video mode to %dx%dx%d %dHz and then restart\n";
  case DISPLAY_CHANGE_BADMODE:
    return "The video mode %dx%dx%d %dHz is not supported\n";
  case DISPLAY_CHANGE_FAILED:
    return "Hardware failed to change to %dx%dx%d %dHz\n";
  default:
    return "Failed to change to %dx%dx%d %dHz - unknown reason\n";
  }
}

bool ReportRefusal(const DisplayModeDriver& driver, int32_t result, const DisplayMode& mode) {
  char text[MESSAGE_SIZE];
  std::snprintf(text, sizeof text, MessageFormatFor(result), mode.width, mode.height,
                mode.bitsPerPixel, mode.refreshRate);
  driver.showError(driver.context, text, "Resolution Switching Error");
  return false;
}

bool SameMode(const DisplayMode& a, const DisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
         a.refreshRate == b.refreshRate;
}

// Enumerates until the requested mode; it is then the driver's last enumerated mode.
bool FindMode(const DisplayModeDriver& driver, const DisplayMode& wanted) {
  DisplayMode mode;
  for (uint32_t n = 0; driver.enumerateMode(driver.context, n, &mode); ++n)
    if (SameMode(mode, wanted))
      return true;
  return false;
}

} // namespace

bool SwitchDisplayModeWith(const DisplayModeDriver& driver, int32_t width, int32_t height,
                           int32_t bitsPerPixel, int32_t refreshRate) {
  if (width == 0 || height == 0 || bitsPerPixel == 0) {
    driver.restoreStored(driver.context);
    return true;
  }
  const DisplayMode wanted{width, height, bitsPerPixel, refreshRate};
  // No such mode: nothing is changed, and the user learns the mode is not offered.
  if (!FindMode(driver, wanted))
    return ReportRefusal(driver, DISPLAY_CHANGE_BADMODE, wanted);

  if (driver.changeToFound(driver.context, MODE_FIELDS_AS_ENUMERATED) == DISPLAY_CHANGE_SUCCESSFUL)
    return true;
  constexpr uint32_t sizeFields = MODE_FIELD_PELS_WIDTH | MODE_FIELD_PELS_HEIGHT;
  if (driver.changeToFound(driver.context, MODE_FIELD_BITS_PER_PEL | sizeFields) ==
      DISPLAY_CHANGE_SUCCESSFUL)
    return true;
  const int32_t depthResult = driver.changeToFound(driver.context, MODE_FIELD_BITS_PER_PEL);
  if (depthResult != DISPLAY_CHANGE_SUCCESSFUL)
    return ReportRefusal(driver, depthResult, wanted);
  const int32_t sizeResult = driver.changeToFound(driver.context, sizeFields);
  if (sizeResult == DISPLAY_CHANGE_SUCCESSFUL)
    return true;
  // The depth change went through; take it back.
  driver.restoreStored(driver.context);
  return ReportRefusal(driver, sizeResult, wanted);
}

DisplayModePlan PlanDisplayMode(const char* resolutionText, const char* format) {
  DisplayModePlan plan;
  if (resolutionText[0] == 'C')
    return plan;
  plan.restoreAtEnd = true;
  DisplayMode& mode = plan.mode;
  const int read = std::sscanf(resolutionText, format, &mode.width, &mode.height,
                               &mode.bitsPerPixel, &mode.refreshRate);
  plan.switchMode = read == 4 && mode.width > 0 && mode.height > 0 && mode.bitsPerPixel > 0;
  return plan;
}
