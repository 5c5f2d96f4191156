// Reading the program's command line into a run mode and a window number.
#pragma once

#include <cstdint>

#include "shell/saver_mode.h"

struct CommandLine {
  SaverMode mode = ModeConfigure;
  // The window number after the switch letter; 0 means none.
  intptr_t window = 0;
  // "/c" with nothing but spaces and colons after it: the owner is the foreground window, which
  // only the platform layer can ask for.
  bool ownerIsForegroundWindow = false;
};

// Parses a whole command line, program name first (as GetCommandLineA gives it).
CommandLine ParseCommandLine(const char* text);
