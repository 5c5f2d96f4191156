// XScreenSaver's "Grab desktop images" setting (grabDesktopImages), read as its own hacks read
// it: the user's ~/.xscreensaver first, then the X resources, then the installed defaults. Off,
// a hack shows no picture of the user's desktop.
#pragma once

#include <string>

// The value of a boolean setting in the text of an XScreenSaver settings file or resource file
// ("name: True", or "*name: off" in app-defaults): true/false, on/off, yes/no, 1/0 in any case.
// False when the file does not name it (or names it with another value); *value is then
// untouched.
bool ReadXScreenSaverBoolean(const std::string& fileText, const char* name, bool* value);

// A resource value as X hands it out ("True", "off"); false when it is no boolean.
bool ReadResourceBoolean(const std::string& text, bool* value);
