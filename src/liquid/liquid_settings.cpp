// The liquid effect's settings: their defaults, their binding to the settings store at the
// effect's first index, and the settings derived from them after every load and save.
#include "liquid/liquid_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/settings_store.h"
#include "liquid/liquid_saver.h"

EffectSettings effectSettings;

namespace {

void KeepFinite(float& value, float fallback) {
  if (!std::isfinite(value))
    value = fallback;
}

// Beyond this a finite drip size or movement amplitude overflows in the effect's own arithmetic
// (twice the wave height, the sum of fifteen drips, the span of an oscillator) and turns the
// surface into NaN, so it is treated as NaN is. Sizes up to it stay as they are.
constexpr float LARGEST_USABLE_MAGNITUDE = 1e30f;

void KeepUsable(float& value, float fallback) {
  if (!(std::fabs(value) <= LARGEST_USABLE_MAGNITUDE))
    value = fallback;
}

} // namespace

void SanitizeEffectSettings(EffectSettings& settings) {
  const EffectSettings defaults;
  KeepFinite(settings.speedScaling, defaults.speedScaling);
  KeepUsable(settings.waveHeight, defaults.waveHeight);
  KeepFinite(settings.complexity, defaults.complexity);
  KeepUsable(settings.rotateXAmplitude, defaults.rotateXAmplitude);
  KeepFinite(settings.rotateXTime, defaults.rotateXTime);
  KeepUsable(settings.rotateYAmplitude, defaults.rotateYAmplitude);
  KeepFinite(settings.rotateYTime, defaults.rotateYTime);
  KeepUsable(settings.rotateZAmplitude, defaults.rotateZAmplitude);
  KeepFinite(settings.rotateZTime, defaults.rotateZTime);
  KeepUsable(settings.zoomAmplitude, defaults.zoomAmplitude);
  KeepFinite(settings.zoomTime, defaults.zoomTime);
  settings.maxDrips = std::clamp(settings.maxDrips, 0, MAX_DRIPS_LIMIT);
}

void DeriveEffectSettings(EffectSettings& settings) {
  SanitizeEffectSettings(settings);
  // Clamped while still a float, so that no stored complexity overflows the conversion.
  const float columns = std::clamp(settings.complexity, static_cast<float>(MIN_GRID_COLUMNS),
                                   static_cast<float>(MAX_GRID_COLUMNS));
  settings.gridColumns = static_cast<int32_t>(columns);
  settings.gridRows = settings.gridColumns * 3 / 4;
  settings.waveHeightMax = settings.waveHeight * 2.0f;
}

void LiquidSaver::BindSettings(NativeWindow, bool save, NativeKey key, int32_t group,
                               int32_t firstIndex) {
  EffectSettings& s = effectSettings;
  // The two unused rows are written as the raw bytes of the first index and read back into the
  // same scratch, which nobody looks at.
  float placeholder;
  std::memcpy(&placeholder, &firstIndex, sizeof placeholder);
  const SettingBinding rows[] = {
      IntegerSetting(0, s.movementEnabled),
      IntegerSetting(1, s.maxDrips),
      IntegerSetting(2, s.colorTweakEnabled),
      IntegerSetting(3, s.spareEffect3),
      IntegerSetting(4, s.minColor),
      IntegerSetting(5, s.maxColor),
      IntegerSetting(6, s.spareEffect6),
      IntegerSetting(7, s.textureMode),
      IntegerSetting(8, s.gridColumns),
      IntegerSetting(9, s.gridRows),
      FloatSetting(10, s.speedScaling),
      FloatSetting(11, placeholder),
      FloatSetting(12, placeholder),
      FloatSetting(13, s.rotateXAmplitude),
      FloatSetting(14, s.rotateXTime),
      FloatSetting(15, s.rotateYAmplitude),
      FloatSetting(16, s.rotateYTime),
      FloatSetting(17, s.rotateZAmplitude),
      FloatSetting(18, s.rotateZTime),
      FloatSetting(19, s.zoomAmplitude),
      FloatSetting(20, s.zoomTime),
      FloatSetting(21, s.waveHeight),
      FloatSetting(22, s.waveHeightMax),
      // speedScaling once more: on loading the later value wins.
      FloatSetting(23, s.speedScaling),
      FloatSetting(24, s.complexity),
      TextSetting(25, s.customImagePath),
      IntegerSetting(26, s.smoothReflections),
  };
  BindList(save, key, group, firstIndex, rows);
  DeriveEffectSettings(s);
}

void LiquidSaver::ResetDefaults(NativeWindow, int32_t) {
  // The custom image is the user's choice of file, not a tunable: a reset keeps it.
  EffectSettings defaults;
  std::memcpy(defaults.customImagePath, effectSettings.customImagePath,
              sizeof defaults.customImagePath);
  effectSettings = defaults;
}
