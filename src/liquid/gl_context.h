// Creating an OpenGL rendering context on a device context, with the program's own choice of
// pixel format.
#pragma once

#include <cstdint>

#include "common/platform_types.h"

// Picks and sets the best double-buffered RGBA pixel format, creates the context and makes it
// current. Shows its error box and returns false when no format can be set. pixelFormatIndex may
// be null.
bool SetUpGLContext(NativeDC dc, NativeGLContext* context, int32_t* pixelFormatIndex);
