// The desktop snapshot's size rule and pixel conversion.
#include "image/desktop_snapshot.h"

int32_t SnapshotSide(int32_t screenSide) {
  int32_t halvings = 0;
  for (int32_t side = screenSide; side >= 2; side /= 2)
    ++halvings;
  return int32_t{1} << halvings;
}

void BgrxToRgb(const uint8_t* bgrx, int64_t pixelCount, uint8_t* rgb) {
  for (int64_t i = 0; i < pixelCount; ++i, bgrx += 4, rgb += 3) {
    rgb[0] = bgrx[2];
    rgb[1] = bgrx[1];
    rgb[2] = bgrx[0];
  }
}

int32_t SnapshotSourceCoordinate(int32_t index, int32_t side, int32_t sourceSide) {
  const int64_t middle = (int64_t{index} * 2 + 1) * sourceSide / (int64_t{side} * 2);
  return static_cast<int32_t>(middle < sourceSide ? middle : sourceSide - 1);
}
