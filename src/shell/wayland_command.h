// The command line of the Wayland program: the overlay or a fullscreen window, the frame-rate
// text, an extra wait per frame, and the effect's own options from the table the X11 program
// reads. Every option takes one dash or two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/hack_options.h"

struct WaylandCommand {
  // A fullscreen window per output instead of the layer-shell overlay (GNOME, weston).
  bool fullscreen = false;
  bool showFrameRate = false;
  int64_t delayMicroseconds = 0;
  bool help = false;
  bool systemInfo = false;
  // One line for each value that did not read and was replaced by its default.
  std::vector<std::string> warnings;
};

// Reads argv[1 .. argc-1] into command and the effect's targets. False with a message of one line
// for an unknown option or a bad value; the program then ends with status 2.
bool ParseWaylandCommandLine(int argc, const char* const* argv, const EffectOptionTable& effect,
                             WaylandCommand* command, std::string* message);

// The usage text of --help: every option, what GNOME users get, and how an idle daemon starts it.
std::string WaylandUsage(const char* program, const EffectOptionTable& effect);
