// Colours as X programs write them, read without a display: "#RGB" to "#RRRRGGGGBBBB", the
// "rgb:R/G/B" and "rgbi:r/g/b" forms, and the bare "RRGGBB" of older command lines. Colour names
// and the device-independent forms need the X colour database, which a front end may offer.
#pragma once

#include <cstdint>

// Reads a name or any other form the numeric reader does not know into 0x00BBGGRR; false when
// the text names no colour.
using ColourNameReader = bool (*)(const char* text, int32_t* colour);

// Reads text into *colour as 0x00BBGGRR (each channel rounded to 8 bits). Forms it does not
// know go to readName when one is given. False, with *colour untouched, when nothing reads it.
bool ReadColourSpec(const char* text, ColourNameReader readName, int32_t* colour);

// The colour as 0x00BBGGRR from 16-bit channels, as X hands them out.
int32_t ColourFrom16BitChannels(uint32_t red, uint32_t green, uint32_t blue);
