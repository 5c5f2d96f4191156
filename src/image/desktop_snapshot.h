// The desktop snapshot: the screen squeezed into a power-of-two RGB picture, bottom row first,
// for the "Desktop" background of the liquid surface.
#pragma once

#include <cstdint>

// The snapshot's side for a screen side: the largest power of two not above it (1024 for 1920,
// 512 for 768); 1 for sides below 2.
int32_t SnapshotSide(int32_t screenSide);

// Copies the screen into a new buffer of width x height x 3 bytes: powers of two, R, G, B per
// pixel, row 0 the bottom row of the screen. On true the caller owns *pixels (free with
// delete[]). False when the screen cannot be read or the memory cannot be had; nothing is then
// held. Where the platform offers no capture, always false.
bool SnapshotDesktop(uint8_t** pixels, int32_t* width, int32_t* height);

// The source pixel that a snapshot pixel takes when a side of sourceSide pixels is sampled into
// `side` pixels: the one under the middle of its cell (0 ... sourceSide - 1).
int32_t SnapshotSourceCoordinate(int32_t index, int32_t side, int32_t sourceSide);

// Turns pixels of 4 bytes in B, G, R, unused order into 3 bytes in R, G, B order, rows kept as
// they are.
void BgrxToRgb(const uint8_t* bgrx, int64_t pixelCount, uint8_t* rgb);
