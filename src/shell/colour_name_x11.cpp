// X's own reading of a colour: the names of its database ("red", "light sea green") and the
// device-independent forms, exactly as the stock hacks read their colour options.
#include "shell/colour_name_x11.h"

#include <X11/Xlib.h>

#include "shell/colour_spec.h"

bool ReadXColourName(const char* text, int32_t* colour) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  XColor parsed = {};
  const bool read =
      XParseColor(display, DefaultColormap(display, DefaultScreen(display)), text, &parsed) != 0;
  XCloseDisplay(display);
  if (read) {
    *colour = ColourFrom16BitChannels(parsed.red, parsed.green, parsed.blue);
  }
  return read;
}
