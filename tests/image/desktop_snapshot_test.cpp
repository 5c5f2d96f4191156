// The desktop snapshot's size rule and pixel conversion.
#include "image/desktop_snapshot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DesktopSnapshot, SidesArePowersOfTwoNotAboveTheScreen) {
  const int32_t cases[][2] = {{1920, 1024}, {1080, 1024}, {1024, 1024}, {768, 512},
                              {1280, 1024}, {800, 512},   {600, 512},   {1023, 512},
                              {2, 2},       {1, 1},       {0, 1},       {-5, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(SnapshotSide(c[0]), c[1]) << c[0];
}

TEST(DesktopSnapshot, BgrxPixelsBecomeRgb) {
  const std::vector<uint8_t> bgrx = {0x10, 0x20, 0x30, 0xFF, 0x01, 0x02, 0x03, 0x00};
  std::vector<uint8_t> rgb(6, 0xAA);
  BgrxToRgb(bgrx.data(), 2, rgb.data());
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x03, 0x02, 0x01}));
}

TEST(DesktopSnapshot, SamplesTheMiddleOfEachCell) {
  const struct {
    int32_t index, side, sourceSide, expected;
  } cases[] = {
      {0, 1024, 1024, 0},       {1023, 1024, 1024, 1023}, {0, 1024, 1920, 0}, {1, 1024, 1920, 2},
      {1023, 1024, 1920, 1919}, {511, 512, 768, 767},     {0, 512, 768, 0},   {0, 1, 1, 0},
      {0, 1, 1000, 500},        {255, 256, 256, 255},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SnapshotSourceCoordinate(c.index, c.side, c.sourceSide), c.expected)
        << c.index << " of " << c.side << " from " << c.sourceSide;
}

} // namespace
