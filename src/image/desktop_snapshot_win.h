// The Windows snapshot's bitmap reading, for the snapshot and its tests.
#pragma once

#include <windows.h>

#include <cstdint>

// Reads a width x height bitmap that is selected into no DC as RGB bytes, bottom row first, into
// rgb (width * height * 3 bytes): the colours GetPixel gives, in one GetDIBits call. False when
// GDI refuses or the scratch memory cannot be had.
bool ReadBitmapRgb(HDC dc, HBITMAP bitmap, int32_t width, int32_t height, uint8_t* rgb);
