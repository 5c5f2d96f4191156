// The program's own pixel-format choice: the scores and the first strictly best format.
#include <gtest/gtest.h>

#include "gl/gl_context.h"

namespace {

constexpr uint32_t USABLE = PIXEL_SUPPORT_OPENGL | PIXEL_DRAW_TO_WINDOW | PIXEL_DOUBLEBUFFER;
constexpr uint32_t GENERIC = USABLE | PIXEL_GENERIC_FORMAT;
constexpr uint32_t GENERIC_ACCELERATED = GENERIC | PIXEL_GENERIC_ACCELERATED;

struct ScoreCase {
  const char* what;
  PixelFormatTraits traits;
  int32_t score;
};

const ScoreCase SCORE_CASES[] = {
    {"driver 32/24", {USABLE, PIXEL_TYPE_RGBA, 32, 24}, 2072},
    {"driver 24/24", {USABLE, PIXEL_TYPE_RGBA, 24, 24}, 2068},
    {"driver 16/16", {USABLE, PIXEL_TYPE_RGBA, 16, 16}, 2048},
    {"driver 24/32", {USABLE, PIXEL_TYPE_RGBA, 24, 32}, 2084},
    {"generic 32/24", {GENERIC, PIXEL_TYPE_RGBA, 32, 24}, 72},
    {"accelerated generic 32/24", {GENERIC_ACCELERATED, PIXEL_TYPE_RGBA, 32, 24}, 1072},
    {"single-buffered", {USABLE & ~PIXEL_DOUBLEBUFFER, PIXEL_TYPE_RGBA, 32, 24}, 0},
    {"no OpenGL", {USABLE & ~PIXEL_SUPPORT_OPENGL, PIXEL_TYPE_RGBA, 32, 24}, 0},
    {"bitmap only", {USABLE & ~PIXEL_DRAW_TO_WINDOW, PIXEL_TYPE_RGBA, 32, 24}, 0},
    {"colour index", {USABLE, 1, 32, 24}, 0},
};

TEST(PixelFormatScore, FollowsTheTable) {
  for (const ScoreCase& c : SCORE_CASES) {
    EXPECT_EQ(ScorePixelFormat(c.traits), c.score) << c.what;
  }
}

int32_t Choose(std::initializer_list<PixelFormatTraits> formats) {
  PixelFormatChoice choice;
  int32_t index = 1;
  for (const PixelFormatTraits& traits : formats) {
    choice.Consider(index++, traits);
  }
  return choice.bestIndex;
}

TEST(PixelFormatChoice, TakesTheFirstStrictlyGreatest) {
  const PixelFormatTraits best = {USABLE, PIXEL_TYPE_RGBA, 32, 24};
  const PixelFormatTraits good = {USABLE, PIXEL_TYPE_RGBA, 24, 24};
  EXPECT_EQ(Choose({good, best, best, good}), 2);
  EXPECT_EQ(Choose({best, good}), 1);
}

TEST(PixelFormatChoice, GenericOnlyMachinesStillGetAFormat) {
  EXPECT_EQ(Choose({{GENERIC, PIXEL_TYPE_RGBA, 16, 16}, {GENERIC, PIXEL_TYPE_RGBA, 32, 24}}), 2);
}

TEST(PixelFormatChoice, NothingQualifiesWithoutAUsableFormat) {
  EXPECT_EQ(Choose({}), 0);
  EXPECT_EQ(Choose({{USABLE, 1, 32, 24}, {PIXEL_SUPPORT_OPENGL, PIXEL_TYPE_RGBA, 32, 24}}), 0);
  // A usable format whose bits add up to nothing does not count either.
  EXPECT_EQ(Choose({{GENERIC, PIXEL_TYPE_RGBA, 0, 0}}), 0);
}

} // namespace
