// Whole frames of every background, and of the frame-rate overlay, against their reference
// images: one table, one case per reference.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "saver_frame.h"

namespace {

// The frame rate is drawn at full screen size, where a glyph is 10 x 15 pixels; only the corner
// with the text is kept.
constexpr int32_t SCREEN_WIDTH = 1024;
constexpr int32_t SCREEN_HEIGHT = 768;
constexpr int32_t CORNER_WIDTH = 128;
constexpr int32_t CORNER_HEIGHT = 48;
constexpr int32_t FRAME_RATE_FRAMES = 70;

struct ReferenceCase {
  const char* name; // of the reference picture, and of the case
  int32_t textureMode;
  bool customPicture; // the background is a picture of coloured squares
  bool frameRate;     // the overlay's corner at full screen size, after a second of frames
};

const ReferenceCase REFERENCE_CASES[] = {
    {"chromify", TextureChromify, false, false},  {"sky", TextureSky, false, false},
    {"white", TextureWhite, false, false},        {"custom", TextureCustom, true, false},
    {"frame_rate", TextureChromify, false, true},
};

// Names the case in the test list and in failures.
void PrintTo(const ReferenceCase& c, std::ostream* out) {
  *out << c.name;
}

class ReferenceFrame : public SaverOnTarget<::testing::TestWithParam<ReferenceCase>> {
protected:
  ReferenceFrame()
      : SaverOnTarget(GetParam().frameRate ? SCREEN_WIDTH : FRAME_WIDTH,
                      GetParam().frameRate ? SCREEN_HEIGHT : FRAME_HEIGHT) {}
};

// The top-left corner of a bottom-up RGBA frame, bottom-up again.
std::vector<uint8_t> TopLeftCorner(const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> corner;
  for (int32_t y = SCREEN_HEIGHT - CORNER_HEIGHT; y < SCREEN_HEIGHT; ++y) {
    const auto row = frame.begin() + static_cast<ptrdiff_t>(y) * SCREEN_WIDTH * 4;
    corner.insert(corner.end(), row, row + CORNER_WIDTH * 4);
  }
  return corner;
}

TEST_P(ReferenceFrame, MatchesItsReference) {
  const ReferenceCase& c = GetParam();
  const ScratchFile picture("custom_picture.png");
  const std::string path = c.customPicture ? WriteCustomPicture(picture) : "";
  if (c.frameRate) {
    saver_.showFrameRate = 1;
    state_.clock = ScriptedClock;
    RestartScriptedClock();
  }
  ASSERT_EQ(Start(c.textureMode, path), HR_OK);
  if (c.customPicture) {
    ASSERT_TRUE(saver_.background.HasPixels());
  }
  Ripple();
  if (!c.frameRate) {
    EXPECT_TRUE(MatchesItsReference(c.name, Draw()));
    return;
  }
  std::vector<uint8_t> frame;
  for (int k = 0; k < FRAME_RATE_FRAMES; ++k) {
    frame = Draw();
  }
  // The first interval over a second closes at the 63rd frame (63 x 16 ms > 1000 ms).
  EXPECT_EQ(state_.frameRate.shownRate, 63);
  EXPECT_TRUE(MatchesReference(RenderTarget::ReferenceSet(), c.name, TopLeftCorner(frame).data(),
                               CORNER_WIDTH, CORNER_HEIGHT));
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, ReferenceFrame, ::testing::ValuesIn(REFERENCE_CASES),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
