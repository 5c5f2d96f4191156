// Trackbars bound to float or integer settings, each with a range, a scale (trackbar units per
// unit of the setting) and a label showing the value. The arithmetic is portable; moving the
// values into and out of the dialog's controls is the Windows side's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/platform_types.h"

struct SliderBinding {
  int32_t trackbarId = 0;
  int32_t labelId = 0; // 0: no label
  float minimum = 0;
  float maximum = 0;
  float scale = 1;
  float* floatSetting = nullptr;
  int32_t* intSetting = nullptr;
};

// Size of a label text ("%.2f" of any float fits).
constexpr size_t SLIDER_LABEL_SIZE = 64;

struct TrackbarRange {
  int32_t low;
  int32_t high;
};

// The trackbar's range: minimum and maximum times the scale, truncated, each cut to 16 bits.
TrackbarRange RangeOf(const SliderBinding& binding);
// The trackbar position for the setting: value × scale in double precision truncated toward zero
// (0.8 × 100 gives 80), limited to the 32-bit range; NaN gives 0.
int32_t PositionOf(const SliderBinding& binding);
// The setting from a trackbar position: position ÷ scale (truncated for an integer setting).
void TakePosition(const SliderBinding& binding, int32_t position);
// The label text: "%4d" of an integer setting, else "%.2f" of the float one.
void FormatLabel(const SliderBinding& binding, char* text, size_t size);
// Puts a setting outside minimum .. maximum (or NaN) at the nearest end, as the trackbar shows it;
// a value inside the range is left exactly as it is.
void ClampToRange(const SliderBinding& binding);

// The ordered list of bindings the dialog's pages fill once and use while the dialog is open.
class SliderTable {
public:
  // Appends a binding; a binding for a trackbar already in the table replaces that one in place,
  // so a page bound again binds each trackbar once.
  void AddSlider(int32_t trackbarId, int32_t labelId, float minimum, float maximum, float scale,
                 float* floatSetting, int32_t* intSetting);
  const std::vector<SliderBinding>& Bindings() const { return bindings_; }

  // Windows side, for the page window holding the controls: every trackbar takes its range and
  // position from its setting and every label its text; or every setting takes its trackbar's
  // position and every label its text.
  void PushToControls(NativeWindow window) const;
  void PullFromControls(NativeWindow window) const;

private:
  std::vector<SliderBinding> bindings_;
};
