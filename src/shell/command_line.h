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

// What start-up knows of the foreground window when "/c" names no owner.
struct ForegroundWindowFacts {
  bool exists = false;
  bool visible = false;
  // A top-level window, not a child of one.
  bool topLevel = false;
  // Its process is the shell's (the process of GetShellWindow), or its class is one of the
  // shell's own windows (IsShellWindowClass).
  bool shell = false;
};

// True for the class names of the shell's desktop, taskbar and Start menu windows.
bool IsShellWindowClass(const char* className);

// Whether the settings dialog of a bare "/c" takes the foreground window as its owner: only a
// visible top-level window of another program. The desktop, the taskbar or Start (where the Start
// menu shortcut is clicked) would be disabled by a modal dialog they own, so the dialog then has
// no owner.
bool ForegroundWindowOwnsDialog(const ForegroundWindowFacts& facts);
