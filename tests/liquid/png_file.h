// PNG files for the rendering tests: frames written out to be looked at, and reference frames
// read back to compare with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels of `channels` bytes (3 or 4), bottom row first as OpenGL reads
// them, as an 8-bit PNG. False when the file cannot be written.
bool WritePng(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
              int32_t channels);

// Encodes the same pixels as PNG bytes in memory.
std::vector<uint8_t> EncodePng(const uint8_t* pixels, int32_t width, int32_t height,
                               int32_t channels);
