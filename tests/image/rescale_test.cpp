// Resampling of pictures, nearest and interpolated, and the shrinking of pictures beyond the GL
// limit. None of it needs a GL context.
#include <gtest/gtest.h>

#include <vector>

#include "image/image.h"
#include "image/texture_manager.h"

namespace {

void Fill(Image& image, int32_t width, int32_t height, int32_t channels,
          const std::vector<uint8_t>& bytes) {
  image.ClearPixels();
  image.width = width;
  image.height = height;
  image.channels = channels;
  image.pixels = new uint8_t[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), image.pixels);
  image.dirty = false;
}

std::vector<uint8_t> Pixels(const Image& image) {
  return std::vector<uint8_t>(image.pixels,
                              image.pixels + image.width * image.height * image.channels);
}

TEST(RescaleTest, RefusesMissingPixelsAndSidesBelowOne) {
  TextureManager textures;
  Image image;
  EXPECT_EQ(textures.Rescale(&image, 4, 4, false), HR_FAIL);
  EXPECT_EQ(textures.Rescale(nullptr, 4, 4, false), HR_FAIL);
  Fill(image, 2, 1, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(textures.Rescale(&image, 0, 1, true), HR_FAIL);
  EXPECT_EQ(textures.Rescale(&image, 1, -3, true), HR_FAIL);
  EXPECT_EQ(image.width, 2);
  EXPECT_FALSE(image.dirty);
}

TEST(RescaleTest, SameSizeDoesNothing) {
  TextureManager textures;
  Image image;
  Fill(image, 2, 1, 3, {1, 2, 3, 4, 5, 6});
  const uint8_t* before = image.pixels;
  EXPECT_EQ(textures.Rescale(&image, 2, 1, true), HR_FALSE);
  EXPECT_EQ(image.pixels, before);
  EXPECT_FALSE(image.dirty);
}

TEST(RescaleTest, NearestCopiesWholeSourcePixels) {
  TextureManager textures;
  Image image;
  Fill(image, 4, 2, 3, {0,  1,  2,  10, 11, 12, 20, 21, 22, 30, 31, 32,
                        40, 41, 42, 50, 51, 52, 60, 61, 62, 70, 71, 72});
  ASSERT_EQ(textures.Rescale(&image, 2, 1, false), HR_OK);
  EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{0, 1, 2, 20, 21, 22}));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 1);
  EXPECT_TRUE(image.dirty);
}

TEST(RescaleTest, InterpolatedBlendsTheFourNeighboursAndTruncates) {
  TextureManager textures;
  Image row;
  // Steps of 1.5: the second destination pixel lies halfway between 10 and 21.
  Fill(row, 3, 1, 3, {0, 0, 0, 10, 100, 200, 21, 201, 255});
  ASSERT_EQ(textures.Rescale(&row, 2, 1, true), HR_OK);
  EXPECT_EQ(Pixels(row), (std::vector<uint8_t>{0, 0, 0, 15, 150, 227}));

  Image square;
  std::vector<uint8_t> grey(9, 0);
  grey[4] = 0;   // (1, 1)
  grey[5] = 40;  // (2, 1)
  grey[8] = 80;  // (2, 2)
  grey[7] = 120; // (1, 2)
  Fill(square, 3, 3, 1, grey);
  ASSERT_EQ(textures.Rescale(&square, 2, 2, true), HR_OK);
  EXPECT_EQ(Pixels(square)[3], 60);
}

TEST(RescaleTest, InterpolationHoldsTheLastColumnAndRow) {
  TextureManager textures;
  Image image;
  Fill(image, 2, 2, 1, {10, 50, 90, 130});
  ASSERT_EQ(textures.Rescale(&image, 4, 4, true), HR_OK);
  const std::vector<uint8_t> pixels = Pixels(image);
  EXPECT_EQ(pixels[3], 50);   // right edge, bottom row: x0 = x1 = 1
  EXPECT_EQ(pixels[15], 130); // top-right corner
  EXPECT_EQ(pixels[1], 30);   // halfway along the bottom row
}

TEST(RescaleTest, PositionsGrowByAddition) {
  // Twelve additions of 2/24 in float fall just short of 1, where 12 x (2/24) gives exactly 1:
  // the thirteenth pixel still comes from the first source pixel.
  TextureManager textures;
  Image image;
  Fill(image, 2, 1, 1, {7, 200});
  ASSERT_EQ(textures.Rescale(&image, 24, 1, false), HR_OK);
  EXPECT_EQ(image.pixels[12], 7);
  EXPECT_EQ(image.pixels[13], 200);
}

TEST(RescaleTest, OversizePictureIsLimitedOnEachSide) {
  TextureManager textures;
  Image image;
  Fill(image, 4096, 2048, 3, std::vector<uint8_t>(4096 * 2048 * 3, 77));
  image.SetName("Desktop");
  ASSERT_EQ(textures.FitToMaxSize(&image, 2048), HR_OK);
  EXPECT_EQ(image.width, 2048);
  EXPECT_EQ(image.height, 2048);
  EXPECT_EQ(image.pixels[2048 * 2048 * 3 - 1], 77);
  EXPECT_TRUE(image.dirty);
  const uint8_t* kept = image.pixels;
  EXPECT_EQ(textures.FitToMaxSize(&image, 2048), HR_OK);
  EXPECT_EQ(image.pixels, kept);
}

} // namespace
