// The saver over several monitors: each one's surface, the gaps between them, one surface across
// all, the frame rate on the primary monitor, and each monitor's part of the desktop picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/opengl.h"
#include "saver_frame.h"
#include "shell/monitor_layout.h"

namespace {

constexpr int32_t GAP = 16;
constexpr int32_t WIDE_WIDTH = 2 * FRAME_WIDTH + GAP;
const ScreenRect WIDE_WINDOW{0, 0, WIDE_WIDTH, FRAME_HEIGHT};
const ScreenRect TWO_MONITORS[] = {{0, 0, FRAME_WIDTH, FRAME_HEIGHT},
                                   {FRAME_WIDTH + GAP, 0, WIDE_WIDTH, FRAME_HEIGHT}};
constexpr int32_t RIGHT_MONITOR_X = FRAME_WIDTH + GAP;

class SaverMonitors : public SaverFrame {
protected:
  SaverMonitors() : SaverFrame(WIDE_WIDTH, FRAME_HEIGHT) {}

  void LayOut(int32_t mode, int32_t primary = 0) {
    saver_.monitorLayout = LayOutMonitors(WIDE_WINDOW, TWO_MONITORS, 2, primary, mode);
  }

  // One monitor's part of the window against a reference frame of a screen of its own.
  static ::testing::AssertionResult MonitorMatches(const char* name,
                                                   const std::vector<uint8_t>& part) {
    return MatchesReference(RenderTarget::ReferenceSet(), name, part.data(), FRAME_WIDTH,
                            FRAME_HEIGHT);
  }
};

// Columns x ... x + width - 1 of a bottom-up RGBA frame of the wide window, bottom-up again.
std::vector<uint8_t> Columns(const std::vector<uint8_t>& frame, int32_t x, int32_t width) {
  std::vector<uint8_t> part;
  for (int32_t y = 0; y < FRAME_HEIGHT; ++y) {
    const auto row = frame.begin() + (static_cast<ptrdiff_t>(y) * WIDE_WIDTH + x) * 4;
    part.insert(part.end(), row, row + static_cast<ptrdiff_t>(width) * 4);
  }
  return part;
}

bool AllBlack(const std::vector<uint8_t>& frame) {
  for (size_t k = 0; k < frame.size(); k += 4) {
    if (frame[k] != 0 || frame[k + 1] != 0 || frame[k + 2] != 0) {
      return false;
    }
  }
  return true;
}

// Where the brightest pixels lie (the highlight is a saturated spot): their middle column, and
// how many columns and rows they span.
struct Highlight {
  int32_t middleColumn = 0;
  int32_t columns = 0;
  int32_t rows = 0;
};

Highlight FindHighlight(const std::vector<uint8_t>& frame, int32_t width) {
  const int32_t brightest = Brightest(frame);
  int32_t left = width;
  int32_t right = -1;
  int32_t bottom = -1;
  int32_t top = -1;
  for (size_t k = 0; k < frame.size(); k += 4) {
    if (frame[k] + frame[k + 1] + frame[k + 2] == brightest) {
      const int32_t column = static_cast<int32_t>((k / 4) % width);
      const int32_t row = static_cast<int32_t>((k / 4) / width);
      left = std::min(left, column);
      right = std::max(right, column);
      bottom = bottom < 0 ? row : bottom;
      top = row;
    }
  }
  return {(left + right) / 2, right - left + 1, top - bottom + 1};
}

// Each monitor shows the whole surface exactly as a screen of its own does; the gap is black.
TEST_F(SaverMonitors, EachMonitorShowsTheReferenceFrameAndTheGapIsBlack) {
  ASSERT_EQ(Start(TextureChromify), HR_OK);
  LayOut(MultiMonitorEach);
  Ripple();
  const std::vector<uint8_t> frame = Draw();
  EXPECT_TRUE(MonitorMatches("chromify", Columns(frame, 0, FRAME_WIDTH)));
  EXPECT_TRUE(MonitorMatches("chromify", Columns(frame, RIGHT_MONITOR_X, FRAME_WIDTH)));
  EXPECT_TRUE(AllBlack(Columns(frame, FRAME_WIDTH, GAP)));
}

TEST_F(SaverMonitors, PrimaryOnlyLeavesTheOtherMonitorBlack) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  LayOut(MultiMonitorPrimaryOnly, 1);
  Ripple();
  const std::vector<uint8_t> frame = Draw();
  EXPECT_TRUE(MonitorMatches("white", Columns(frame, RIGHT_MONITOR_X, FRAME_WIDTH)));
  EXPECT_TRUE(AllBlack(Columns(frame, 0, RIGHT_MONITOR_X)));
}

// Across all monitors there is one surface: the flat surface's single highlight (the light sits
// at the eye) lies in the middle of the whole window, where each monitor of its own has one; and
// the camera's aspect follows the window's shape, so the round spot stays round.
TEST_F(SaverMonitors, AcrossDrawsOneSurfaceOverTheWholeWindow) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  LayOut(MultiMonitorAcross);
  const std::vector<uint8_t> across = Draw();
  const Highlight spot = FindHighlight(across, WIDE_WIDTH);
  EXPECT_NEAR(spot.middleColumn, WIDE_WIDTH / 2, 4);
  EXPECT_FALSE(AllBlack(Columns(across, FRAME_WIDTH, GAP)));

  LayOut(MultiMonitorEach);
  const std::vector<uint8_t> each = Draw();
  const Highlight left = FindHighlight(Columns(each, 0, FRAME_WIDTH), FRAME_WIDTH);
  const Highlight right = FindHighlight(Columns(each, RIGHT_MONITOR_X, FRAME_WIDTH), FRAME_WIDTH);
  EXPECT_NEAR(left.middleColumn, FRAME_WIDTH / 2, 4);
  EXPECT_NEAR(right.middleColumn, FRAME_WIDTH / 2, 4);
  EXPECT_NEAR(spot.columns, left.columns, left.columns / 8 + 2);
  EXPECT_NEAR(spot.rows, left.rows, left.rows / 8 + 2);
}

// The frame rate appears once, on the primary monitor; the other monitor's picture is the same
// with and without it.
TEST_F(SaverMonitors, FrameRateOnThePrimaryMonitorOnly) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  LayOut(MultiMonitorEach, 1);
  Ripple();
  const std::vector<uint8_t> without = Draw();
  saver_.showFrameRate = 1;
  const std::vector<uint8_t> with = Draw();
  EXPECT_EQ(
      PixelsDiffering(Columns(without, 0, RIGHT_MONITOR_X), Columns(with, 0, RIGHT_MONITOR_X), 0),
      0);
  EXPECT_GT(PixelsDiffering(Columns(without, RIGHT_MONITOR_X, FRAME_WIDTH),
                            Columns(with, RIGHT_MONITOR_X, FRAME_WIDTH), 16),
            4);
}

// The mean red and blue of a bottom-up RGBA picture, 0 to 255.
void MeanRedBlue(const std::vector<uint8_t>& frame, double* red, double* blue) {
  double r = 0;
  double b = 0;
  for (size_t k = 0; k < frame.size(); k += 4) {
    r += frame[k];
    b += frame[k + 2];
  }
  *red = r / static_cast<double>(frame.size() / 4);
  *blue = b / static_cast<double>(frame.size() / 4);
}

// A desktop picture of the whole window, red over the left monitor and blue over the right
// one: each monitor's surface reflects its own part, across all monitors the whole.
TEST_F(SaverMonitors, EachMonitorReflectsItsOwnPartOfTheDesktop) {
  constexpr int32_t SIDE = 256;
  ASSERT_EQ(Start(TextureDesktop), HR_OK);
  saver_.background.ClearPixels();
  saver_.background.pixels = new uint8_t[SIDE * SIDE * 3];
  for (int32_t k = 0; k < SIDE * SIDE; ++k) {
    const bool left = k % SIDE < SIDE / 2;
    uint8_t* pixel = saver_.background.pixels + static_cast<size_t>(k) * 3;
    pixel[0] = left ? 250 : 10;
    pixel[1] = 10;
    pixel[2] = left ? 10 : 250;
  }
  saver_.background.width = SIDE;
  saver_.background.height = SIDE;
  saver_.background.channels = 3;
  saver_.background.dirty = true;
  Ripple();
  for (const int32_t mode : {MultiMonitorEach, MultiMonitorAcross}) {
    LayOut(mode);
    const std::vector<uint8_t> frame = Draw();
    double red = 0;
    double blue = 0;
    MeanRedBlue(Columns(frame, 0, FRAME_WIDTH), &red, &blue);
    EXPECT_GT(red, 3 * blue) << "left monitor, choice " << mode;
    MeanRedBlue(Columns(frame, RIGHT_MONITOR_X, FRAME_WIDTH), &red, &blue);
    EXPECT_GT(blue, 3 * red) << "right monitor, choice " << mode;
  }
  // The overlay's glyphs that follow must see the whole font picture again.
  GLfloat matrix[16];
  glGetFloatv(GL_TEXTURE_MATRIX, matrix);
  for (int32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(matrix[k], k % 5 == 0 ? 1.0f : 0.0f) << k;
  }
}

} // namespace
