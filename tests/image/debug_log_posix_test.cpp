// The debug log where it goes to standard error: the line of an oversize picture, and the cut.
#include <gtest/gtest.h>

#include <string>

#include "image/image.h"
#include "image/texture_manager.h"

namespace {

TEST(DebugLogTest, OversizePictureLogsItsNameAndBothSizes) {
  TextureManager textures;
  Image image;
  image.width = 4096;
  image.height = 2048;
  image.channels = 3;
  image.pixels = new uint8_t[4096 * 2048 * 3]();
  ASSERT_TRUE(image.SetName("Desktop"));
  testing::internal::CaptureStderr();
  ASSERT_EQ(textures.FitToMaxSize(&image, 2048), HR_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Rescaling texture, Desktop 4096x2048 resizing to 2048x2048\n");
}

TEST(DebugLogTest, CutsTextsBeyondTheBuffer) {
  const std::string longText(3000, 'x');
  testing::internal::CaptureStderr();
  DebugLog("%s%d", longText.c_str(), 5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(1023, 'x'));
}

} // namespace
