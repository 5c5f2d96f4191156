// The choices the renderer makes each frame (the texturing of the surface, the frame-rate
// counter), and the saver's slots when no context can be made.
#include <gtest/gtest.h>

#include <vector>

#include "liquid/effect_settings.h"
#include "liquid/frame_rate.h"
#include "liquid/liquid_grid.h"
#include "liquid/liquid_saver.h"
#include "liquid/renderer.h"

namespace {

struct TexturingCase {
  int32_t mode;
  const char* path;
  bool textured;
  bool sphereMapped;
};

const TexturingCase TEXTURING_CASES[] = {
    {0, "", true, false},  // desktop picture pinned to the surface
    {1, "", true, true},   // Chromify
    {2, "", true, true},   // Sky
    {3, "", false, false}, // White
    {4, "C:\\pictures\\lake.png", true, false},
    {4, "C:\\maps\\chrome_sm.png", true, true}, // the marker 6 characters before the end
    {4, "x_sm.jpeg", true, false},              // the marker in the wrong place
    {4, "sm.png", true, false},                 // 6 characters are too short to carry it
    {4, "asm.png", true, true},
    {-1, "", false, false}, // out of range draws as White would
    {5, "chrome_sm.png", false, false},
    {1000, "", false, false},
};

TEST(SurfaceTexturing, FollowsTheTextureMode) {
  for (const TexturingCase& c : TEXTURING_CASES) {
    const SurfaceTexturing texturing = ChooseTexturing(c.mode, c.path, "sm");
    EXPECT_EQ(texturing.textured, c.textured) << c.mode << " " << c.path;
    EXPECT_EQ(texturing.sphereMapped, c.sphereMapped) << c.mode << " " << c.path;
  }
}

TEST(SurfaceTexturing, NullTextsAreNoSphereMap) {
  EXPECT_FALSE(IsSphereMapPath(nullptr, "sm"));
  EXPECT_FALSE(IsSphereMapPath("chrome_sm.png", nullptr));
  EXPECT_FALSE(IsSphereMapPath("chrome_sm.png", "s"));
}

// A scripted clock: each reading returns the next value.
const double* readings = nullptr;
double NextReading() {
  return *readings++;
}

TEST(FrameRateCounter, ShowsTheFramesOfTheFirstIntervalOverASecond) {
  FrameRateCounter counter;
  // First frame: the mark is taken and compared at 0 ms. Then frames 16 ms apart; the 60th
  // reads 1003 ms, past the second, and reads the clock once more for the new mark.
  std::vector<double> clock = {0, 0};
  for (int frame = 1; frame < 59; ++frame) {
    clock.push_back(frame * 16.0);
  }
  clock.push_back(1003);
  clock.push_back(1004);
  readings = clock.data();
  for (int frame = 0; frame < 59; ++frame) {
    EXPECT_EQ(CountFrame(counter, NextReading), 0) << "frame " << frame;
  }
  EXPECT_EQ(CountFrame(counter, NextReading), 60);
  EXPECT_EQ(counter.frames, 0);
  EXPECT_EQ(counter.mark, 1004);
  EXPECT_EQ(readings, clock.data() + clock.size());
}

TEST(FrameRateCounter, ExactlyOneSecondDoesNotCloseTheInterval) {
  FrameRateCounter counter;
  const double clock[] = {0, 0, 1000, 1000.5, 1001};
  readings = clock;
  CountFrame(counter, NextReading);
  EXPECT_EQ(CountFrame(counter, NextReading), 0);
  EXPECT_EQ(CountFrame(counter, NextReading), 3);
}

TEST(FrameRateCounter, KeepsMillisecondsAfterLongUptimes) {
  // Thirty days after boot a float could not tell 1000 ms apart; the counter must.
  const double boot = 30.0 * 24 * 3600 * 1000 + 700;
  FrameRateCounter counter;
  const double clock[] = {boot, boot, boot + 500, boot + 1001, boot + 1001};
  readings = clock;
  CountFrame(counter, NextReading);
  EXPECT_EQ(CountFrame(counter, NextReading), 0);
  EXPECT_EQ(CountFrame(counter, NextReading), 3);
}

// Natively the drawable is an off-screen surface; without one there is no context to make.
TEST(SaverWithoutContext, InitFailsAndTheOtherSlotsStaySafe) {
  LiquidSaver saver;
  EXPECT_EQ(saver.Init(nullptr, nullptr), HR_FAIL);
  EXPECT_EQ(saver.glContext, nullptr);
  EXPECT_EQ(saver.state.grid.positions, nullptr);
  EXPECT_EQ(saver.Render(nullptr, nullptr), HR_OK);
  EXPECT_EQ(saver.Shutdown(nullptr, nullptr), HR_OK);
}

} // namespace
