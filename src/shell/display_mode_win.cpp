// Display mode switching over the Win32 display settings of the primary display.
#include <windows.h>

#include "shell/display_mode.h"

namespace {

// The record of the mode enumerated last, which the changes apply.
struct Win32DisplaySettings {
  DEVMODEA found{};
};

bool EnumerateMode(void* context, uint32_t modeNumber, DisplayMode* mode) {
  DEVMODEA& record = static_cast<Win32DisplaySettings*>(context)->found;
  record = DEVMODEA{};
  record.dmSize = sizeof record;
  if (!EnumDisplaySettingsA(nullptr, modeNumber, &record))
    return false;
  mode->width = static_cast<int32_t>(record.dmPelsWidth);
  mode->height = static_cast<int32_t>(record.dmPelsHeight);
  mode->bitsPerPixel = static_cast<int32_t>(record.dmBitsPerPel);
  mode->refreshRate = static_cast<int32_t>(record.dmDisplayFrequency);
  return true;
}

int32_t ChangeToFound(void* context, uint32_t fields) {
  DEVMODEA record = static_cast<Win32DisplaySettings*>(context)->found;
  if (fields != MODE_FIELDS_AS_ENUMERATED)
    record.dmFields = fields;
  return ChangeDisplaySettingsA(&record, CDS_FULLSCREEN);
}

int32_t RestoreStored(void*) {
  return ChangeDisplaySettingsA(nullptr, 0);
}

void ShowError(void*, const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_ICONERROR | MB_OK);
}

} // namespace

bool SwitchDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate) {
  Win32DisplaySettings settings;
  DisplayModeDriver driver;
  driver.context = &settings;
  driver.enumerateMode = EnumerateMode;
  driver.changeToFound = ChangeToFound;
  driver.restoreStored = RestoreStored;
  driver.showError = ShowError;
  return SwitchDisplayModeWith(driver, width, height, bitsPerPixel, refreshRate);
}
