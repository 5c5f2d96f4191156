// The arithmetic between trackbar positions and the settings they are bound to.
#include "config/slider_table.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

int32_t TruncateToInt32(double value) {
  if (std::isnan(value))
    return 0;
  constexpr double lowest = std::numeric_limits<int32_t>::min();
  constexpr double highest = std::numeric_limits<int32_t>::max();
  if (value <= lowest)
    return std::numeric_limits<int32_t>::min();
  if (value >= highest)
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(value));
}

int32_t Low16(double value) {
  return TruncateToInt32(value) & 0xFFFF;
}

double Scaled(float value, float scale) {
  return static_cast<double>(value) * static_cast<double>(scale);
}

} // namespace

TrackbarRange RangeOf(const SliderBinding& binding) {
  return {Low16(Scaled(binding.minimum, binding.scale)),
          Low16(Scaled(binding.maximum, binding.scale))};
}

int32_t PositionOf(const SliderBinding& binding) {
  if (binding.floatSetting)
    return TruncateToInt32(Scaled(*binding.floatSetting, binding.scale));
  if (binding.intSetting)
    return TruncateToInt32(Scaled(static_cast<float>(*binding.intSetting), binding.scale));
  return 0;
}

void TakePosition(const SliderBinding& binding, int32_t position) {
  const double value = static_cast<double>(position) / static_cast<double>(binding.scale);
  if (binding.floatSetting)
    *binding.floatSetting = static_cast<float>(value);
  if (binding.intSetting)
    *binding.intSetting = TruncateToInt32(value);
}

void FormatLabel(const SliderBinding& binding, char* text, size_t size) {
  if (binding.intSetting)
    std::snprintf(text, size, "%4d", *binding.intSetting);
  else if (binding.floatSetting)
    std::snprintf(text, size, "%.2f", static_cast<double>(*binding.floatSetting));
  else if (size > 0)
    text[0] = '\0';
}

void ClampToRange(const SliderBinding& binding) {
  if (binding.floatSetting) {
    float& value = *binding.floatSetting;
    if (!(value >= binding.minimum))
      value = binding.minimum;
    else if (value > binding.maximum)
      value = binding.maximum;
  }
  if (binding.intSetting) {
    int32_t& value = *binding.intSetting;
    const int32_t low = TruncateToInt32(binding.minimum);
    const int32_t high = TruncateToInt32(binding.maximum);
    if (value < low)
      value = low;
    else if (value > high)
      value = high;
  }
}

void SliderTable::AddSlider(int32_t trackbarId, int32_t labelId, float minimum, float maximum,
                            float scale, float* floatSetting, int32_t* intSetting) {
  const SliderBinding binding{trackbarId, labelId,      minimum,   maximum,
                              scale,      floatSetting, intSetting};
  for (SliderBinding& existing : bindings_)
    if (existing.trackbarId == trackbarId) {
      existing = binding;
      return;
    }
  bindings_.push_back(binding);
}
