// PNG files for the tests: frames written out to be looked at, reference frames read back to
// compare with, and pictures made in memory.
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

// The PNG bytes with the width and height of their header rewritten, with a valid checksum.
std::vector<uint8_t> WithSize(std::vector<uint8_t> png, uint32_t width, uint32_t height);
