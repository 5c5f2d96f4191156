// A small strict PNG decoder over zlib, for pictures the program reads itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/result.h"

class Image;

// Decodes an 8-bit, non-interlaced PNG (grey, grey with alpha, RGB, RGBA or palette) held in
// memory. HR_FAIL for anything malformed or truncated, HR_INVALIDARG over the size limits of
// picture files, HR_OUTOFMEMORY; the image is left empty on failure.
HResult DecodePng(const uint8_t* data, size_t size, Image* image);
