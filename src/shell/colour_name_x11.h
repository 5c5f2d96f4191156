// Colour names and every other form XParseColor takes, read through the X server's colour
// database, for ReadColourSpec.
#pragma once

#include <cstdint>

// Reads the text with XParseColor on a connection of its own to the display in $DISPLAY. False
// when there is no display or the text names no colour there.
bool ReadXColourName(const char* text, int32_t* colour);
