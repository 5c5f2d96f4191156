// The run modes the system's screen-saver machinery starts the program in.
#pragma once

#include <cstdint>

enum SaverMode : int32_t {
  ModeConfigure = 1,      // the settings dialog
  ModeChangePassword = 2, // the system's password-change routine
  ModePreview = 3,        // draw into the display control panel's preview window
  ModeSaver = 4,          // full screen
};
