// What a person would look for in a frame: the light and its highlight, the waves moving the
// reflection, the tint only when asked for, and the colours of a picture kept under white light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/opengl.h"
#include "saver_frame.h"
#include "support/png_file.h"

namespace {

TEST_F(SaverFrame, RingsShowLitWithAHighlight) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  const std::vector<uint8_t> flat = Draw();
  Ripple();
  const std::vector<uint8_t> rippled = Draw();
  // Light 0 sits at the eye: the flat surface shows a specular highlight in the middle, brighter
  // than its corners, and the rings change a good part of the picture.
  const size_t middle = (static_cast<size_t>(FRAME_HEIGHT / 2) * FRAME_WIDTH + FRAME_WIDTH / 2) * 4;
  EXPECT_GT(flat[middle] + flat[middle + 1] + flat[middle + 2], flat[0] + flat[1] + flat[2] + 60);
  EXPECT_GE(Brightest(flat), 3 * 240);
  EXPECT_GT(PixelsDiffering(flat, rippled, 16), FRAME_WIDTH * FRAME_HEIGHT / 10);
}

TEST_F(SaverFrame, SphereMapSwimsWithTheWaves) {
  ASSERT_EQ(Start(TextureChromify), HR_OK);
  Ripple();
  const std::vector<uint8_t> before = Draw();
  Step(state_, FRAME_STEP * 5);
  const std::vector<uint8_t> after = Draw();
  EXPECT_GT(PixelsDiffering(before, after, 16), FRAME_WIDTH * FRAME_HEIGHT / 20);
}

TEST_F(SaverFrame, ColourArrayOnlyWhileTinting) {
  state_.settings.colorTweakEnabled = 0;
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  Draw();
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  state_.settings.colorTweakEnabled = 1;
  Draw();
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
}

// Mean channel values of a bottom-up RGBA frame over the columns [left, right) and rows
// [bottom, top).
struct MeanColour {
  double r = 0;
  double g = 0;
  double b = 0;
};

MeanColour MeanOver(const std::vector<uint8_t>& frame, int32_t width, int32_t left, int32_t right,
                    int32_t bottom, int32_t top) {
  MeanColour sum;
  for (int32_t y = bottom; y < top; ++y) {
    for (int32_t x = left; x < right; ++x) {
      const size_t k = (static_cast<size_t>(y) * width + x) * 4;
      sum.r += frame[k];
      sum.g += frame[k + 1];
      sum.b += frame[k + 2];
    }
  }
  const double count = static_cast<double>(right - left) * (top - bottom);
  return MeanColour{sum.r / count, sum.g / count, sum.b / count};
}

// Writes frame_<set>_<name>.png to the output folder beside the compared frames, to be looked at.
void WriteFrameToLookAt(const std::string& name, const std::vector<uint8_t>& frame) {
  WritePng(
      TestOutputPath(std::string("frame_") + RenderTarget::ReferenceSet() + "_" + name + ".png"),
      frame.data(), FRAME_WIDTH, FRAME_HEIGHT, 4);
}

std::ostream& operator<<(std::ostream& out, const MeanColour& mean) {
  return out << "(" << mean.r << ", " << mean.g << ", " << mean.b << ")";
}

// With the tint off nothing colours the light: the material follows the current colour, white.
TEST_F(SaverFrame, UntintedWhiteIsLitNeutralAndBright) {
  state_.settings.colorTweakEnabled = 0;
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  Ripple();
  const std::vector<uint8_t> frame = Draw();
  WriteFrameToLookAt("untinted_white", frame);
  const MeanColour mean = MeanOver(frame, FRAME_WIDTH, 0, FRAME_WIDTH, 0, FRAME_HEIGHT);
  const double lowest = std::min({mean.r, mean.g, mean.b});
  const double highest = std::max({mean.r, mean.g, mean.b});
  EXPECT_LE(highest - lowest, 3.0) << mean;
  EXPECT_GE(lowest, 200.0) << mean;
}

// A picture of red, green, blue and yellow quadrants keeps its colours with the tint off: the
// texture is modulated by white light, not by a coloured material.
TEST_F(SaverFrame, UntintedPictureKeepsItsColours) {
  constexpr int32_t SIDE = 128;
  constexpr uint8_t QUADRANTS[2][2][3] = {
      {{0, 0, 255}, {255, 255, 0}}, // bottom row: blue, yellow
      {{255, 0, 0}, {0, 255, 0}},   // top row: red, green
  };
  std::vector<uint8_t> pixels(SIDE * SIDE * 3);
  for (int32_t y = 0; y < SIDE; ++y) {
    for (int32_t x = 0; x < SIDE; ++x) {
      std::memcpy(&pixels[(y * SIDE + x) * 3], QUADRANTS[2 * y / SIDE][2 * x / SIDE], 3);
    }
  }
  const ScratchFile picture("quadrants.png");
  ASSERT_TRUE(WritePng(picture.Path(), pixels.data(), SIDE, SIDE, 3));
  state_.settings.colorTweakEnabled = 0;
  ASSERT_EQ(Start(TextureCustom, picture.Path()), HR_OK);
  ASSERT_TRUE(saver_.background.HasPixels());
  const std::vector<uint8_t> frame = Draw();
  WriteFrameToLookAt("untinted_quadrants", frame);
  // The middle half of each quarter of the frame, well inside its quadrant of the picture.
  constexpr int32_t QW = FRAME_WIDTH / 2;
  constexpr int32_t QH = FRAME_HEIGHT / 2;
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t column = 0; column < 2; ++column) {
      const uint8_t* colour = QUADRANTS[row][column];
      const MeanColour mean =
          MeanOver(frame, FRAME_WIDTH, column * QW + QW / 4, column * QW + 3 * QW / 4,
                   row * QH + QH / 4, row * QH + 3 * QH / 4);
      const double channels[3] = {mean.r, mean.g, mean.b};
      for (int c = 0; c < 3; ++c) {
        if (colour[c] != 0) {
          EXPECT_GE(channels[c], 200.0) << "quadrant " << row << column << " " << mean;
        } else {
          EXPECT_LE(channels[c], 8.0) << "quadrant " << row << column << " " << mean;
        }
      }
    }
  }
}

// Backgrounds that cannot be had draw exactly as White does.
TEST_F(SaverFrame, UnknownModesAndMissingPicturesDrawWhite) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  Ripple();
  const std::vector<uint8_t> white = Draw();
  const struct {
    int32_t mode;
    const char* path;
  } cases[] = {{7, ""}, {-2, ""}, {TextureCustom, "no such picture.png"}, {TextureCustom, ""}};
  for (const auto& c : cases) {
    saver_.Shutdown(target_.Window(), target_.DC());
    saver_.background.ClearPixels();
    ASSERT_EQ(Start(c.mode, c.path), HR_OK) << c.mode;
    Ripple();
    EXPECT_EQ(PixelsDiffering(white, Draw(), 0), 0) << c.mode << " " << c.path;
  }
}

} // namespace
