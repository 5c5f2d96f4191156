// Display mode switching for the full-screen saver: the order of attempts and the messages, over
// a small table of platform calls, and the reading of the chosen mode from its settings text.
#pragma once

#include <cstdint>

struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t refreshRate = 0;
};

// Field masks of a mode change: which fields of the found mode the change applies.
constexpr uint32_t MODE_FIELD_BITS_PER_PEL = 0x00040000;
constexpr uint32_t MODE_FIELD_PELS_WIDTH = 0x00080000;
constexpr uint32_t MODE_FIELD_PELS_HEIGHT = 0x00100000;
// Apply the found mode with the fields it was enumerated with.
constexpr uint32_t MODE_FIELDS_AS_ENUMERATED = 0;

// Result codes of a mode change, as the platform reports them.
constexpr int32_t DISPLAY_CHANGE_SUCCESSFUL = 0;
constexpr int32_t DISPLAY_CHANGE_RESTART = 1;
constexpr int32_t DISPLAY_CHANGE_FAILED = -1;
constexpr int32_t DISPLAY_CHANGE_BADMODE = -2;

// The platform calls behind a switch; context is passed back to each.
struct DisplayModeDriver {
  void* context = nullptr;
  // Mode number n of the primary display; false past the last mode.
  bool (*enumerateMode)(void* context, uint32_t modeNumber, DisplayMode* mode) = nullptr;
  // Temporarily changes to the mode enumerated last, applying `fields` of it; the result code.
  int32_t (*changeToFound)(void* context, uint32_t fields) = nullptr;
  // Returns the display to the mode stored by the system; the result code.
  int32_t (*restoreStored)(void* context) = nullptr;
  // The error box: no owner, error icon, OK button.
  void (*showError)(void* context, const char* text, const char* caption) = nullptr;
};

// With a zero width, height or depth: restores the stored mode and returns true. Otherwise finds
// the enumerated mode equal in all four values and changes to it: as enumerated, then without the
// refresh rate, then depth alone followed by size alone. True when the display runs in the mode.
// False after exactly one error box, with the display in its earlier mode; also when no mode
// matches (the box then reports the mode as not supported).
bool SwitchDisplayModeWith(const DisplayModeDriver& driver, int32_t width, int32_t height,
                           int32_t bitsPerPixel, int32_t refreshRate);

// SwitchDisplayModeWith over the platform's display settings (defined by the Windows layer).
bool SwitchDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate);

// What a full-screen run does with the display mode, read from `resolutionText`.
struct DisplayModePlan {
  bool switchMode = false;   // switch to `mode` before the window is made
  bool restoreAtEnd = false; // restore the stored mode after the window is gone
  DisplayMode mode;
};

// A text starting with 'C' keeps the current mode and restores nothing. Otherwise the text is
// scanned with `format` (width, height, bits per pixel, refresh rate); the mode is switched when
// all four are read and width, height and depth are above zero (anything else would leave the
// display in no sensible mode), and the stored mode is restored at the end either way.
DisplayModePlan PlanDisplayMode(const char* resolutionText, const char* format);
