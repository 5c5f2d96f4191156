// The arithmetic between trackbar positions and bound settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "config/slider_table.h"

namespace {

SliderBinding FloatBinding(float& setting, float minimum, float maximum, float scale) {
  return {1, 2, minimum, maximum, scale, &setting, nullptr};
}

SliderBinding IntBinding(int32_t& setting, float minimum, float maximum, float scale) {
  return {1, 2, minimum, maximum, scale, nullptr, &setting};
}

std::string Label(const SliderBinding& binding) {
  char text[SLIDER_LABEL_SIZE];
  FormatLabel(binding, text, sizeof text);
  return text;
}

TEST(SliderTableTest, RangesAreTheScaledLimitsTruncated) {
  float value = 0;
  struct Case {
    float minimum, maximum, scale;
    int32_t low, high;
  } cases[] = {
      {0.1f, 3.0f, 100.0f, 10, 300},
      {0.0f, 20.0f, 100.0f, 0, 2000},
      {20.0f, 640.0f, 1.0f, 20, 640},
      {0.0f, 15.0f, 1.0f, 0, 15},
  };
  for (const Case& c : cases) {
    const TrackbarRange range = RangeOf(FloatBinding(value, c.minimum, c.maximum, c.scale));
    EXPECT_EQ(range.low, c.low) << c.minimum;
    EXPECT_EQ(range.high, c.high) << c.maximum;
  }
}

TEST(SliderTableTest, PositionsTruncateTheScaledValueInDoublePrecision) {
  struct Case {
    float value, scale;
    int32_t position;
  } cases[] = {
      {0.1f, 100.0f, 10},  {0.8f, 100.0f, 80},  {0.805f, 100.0f, 80},
      {5.0f, 100.0f, 500}, {100.0f, 1.0f, 100}, {100.7f, 1.0f, 100},
  };
  for (const Case& c : cases) {
    float value = c.value;
    EXPECT_EQ(PositionOf(FloatBinding(value, 0, 1000, c.scale)), c.position) << c.value;
  }
}

TEST(SliderTableTest, AbsurdValuesGiveAPositionWithoutOverflow) {
  float value = 1e9f;
  const SliderBinding binding = FloatBinding(value, 0.1f, 3.0f, 100.0f);
  EXPECT_EQ(PositionOf(binding), std::numeric_limits<int32_t>::max());
  value = -1e12f;
  EXPECT_EQ(PositionOf(binding), std::numeric_limits<int32_t>::min());
  value = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(PositionOf(binding), 0);
}

TEST(SliderTableTest, TakingAPositionKeepsTwoDecimalsOrTheWholeInteger) {
  float speed = 0.805f;
  const SliderBinding speedBinding = FloatBinding(speed, 0.1f, 3.0f, 100.0f);
  TakePosition(speedBinding, PositionOf(speedBinding));
  EXPECT_FLOAT_EQ(speed, 0.80f);
  EXPECT_EQ(Label(speedBinding), "0.80");

  int32_t drips = 7;
  const SliderBinding dripBinding = IntBinding(drips, 0, 15, 1.0f);
  TakePosition(dripBinding, PositionOf(dripBinding));
  EXPECT_EQ(drips, 7);
  EXPECT_EQ(Label(dripBinding), "   7");
}

TEST(SliderTableTest, LabelsOfTheDefaultSettings) {
  float complexity = 100.0f, waveHeight = 5.0f;
  EXPECT_EQ(Label(FloatBinding(complexity, 20, 640, 1)), "100.00");
  EXPECT_EQ(Label(FloatBinding(waveHeight, 0, 20, 100)), "5.00");
  int32_t drips = 3;
  EXPECT_EQ(Label(IntBinding(drips, 0, 15, 1)), "   3");
}

TEST(SliderTableTest, ClampingMovesOnlyValuesOutsideTheRange) {
  struct Case {
    float stored, expected;
  } cases[] = {
      {1e9f, 640.0f},   {-5.0f, 20.0f},   {std::numeric_limits<float>::quiet_NaN(), 20.0f},
      {100.7f, 100.7f}, {640.0f, 640.0f},
  };
  for (const Case& c : cases) {
    float value = c.stored;
    ClampToRange(FloatBinding(value, 20.0f, 640.0f, 1.0f));
    EXPECT_EQ(value, c.expected) << c.stored;
  }
  int32_t drips = 1000;
  ClampToRange(IntBinding(drips, 0, 15, 1));
  EXPECT_EQ(drips, 15);
  drips = -5;
  ClampToRange(IntBinding(drips, 0, 15, 1));
  EXPECT_EQ(drips, 0);
}

TEST(SliderTableTest, AddingATrackbarAgainReplacesItsBindingInPlace) {
  SliderTable table;
  float a = 0, b = 0;
  int32_t c = 0;
  table.AddSlider(10, 11, 0, 1, 1, &a, nullptr);
  table.AddSlider(20, 21, 0, 1, 1, nullptr, &c);
  table.AddSlider(10, 12, 0, 2, 1, &b, nullptr);
  ASSERT_EQ(table.Bindings().size(), 2u);
  EXPECT_EQ(table.Bindings()[0].trackbarId, 10);
  EXPECT_EQ(table.Bindings()[0].labelId, 12);
  EXPECT_EQ(table.Bindings()[0].floatSetting, &b);
  EXPECT_EQ(table.Bindings()[1].trackbarId, 20);
}

} // namespace
