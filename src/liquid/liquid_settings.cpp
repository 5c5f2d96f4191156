// The liquid effect's settings: their defaults, their binding to the settings store at the
// effect's first index, and the settings derived from them after every load and save.
#include "liquid/liquid_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "liquid/liquid_saver.h"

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
  EffectSettings& s = state.settings;
  // The two unused rows are written as the raw bytes of the first index and read back into the
  // same scratch, which nobody looks at.
  float placeholder;
  std::memcpy(&placeholder, &firstIndex, sizeof placeholder);
  const SettingBinding rows[] = {
      IntegerSetting(EffectOffset(MOVEMENT_ENABLED_INDEX), s.movementEnabled),
      IntegerSetting(EffectOffset(MAX_DRIPS_INDEX), s.maxDrips),
      IntegerSetting(EffectOffset(COLOR_TWEAK_ENABLED_INDEX), s.colorTweakEnabled),
      IntegerSetting(EffectOffset(SPARE_EFFECT_3_INDEX), s.spareEffect3),
      IntegerSetting(EffectOffset(MIN_COLOR_INDEX), s.minColor),
      IntegerSetting(EffectOffset(MAX_COLOR_INDEX), s.maxColor),
      IntegerSetting(EffectOffset(SPARE_EFFECT_6_INDEX), s.spareEffect6),
      IntegerSetting(EffectOffset(TEXTURE_MODE_INDEX), s.textureMode),
      IntegerSetting(EffectOffset(GRID_COLUMNS_INDEX), s.gridColumns),
      IntegerSetting(EffectOffset(GRID_ROWS_INDEX), s.gridRows),
      FloatSetting(EffectOffset(SPEED_SCALING_INDEX), s.speedScaling),
      FloatSetting(EffectOffset(PLACEHOLDER_A_INDEX), placeholder),
      FloatSetting(EffectOffset(PLACEHOLDER_B_INDEX), placeholder),
      FloatSetting(EffectOffset(ROTATE_X_AMPLITUDE_INDEX), s.rotateXAmplitude),
      FloatSetting(EffectOffset(ROTATE_X_TIME_INDEX), s.rotateXTime),
      FloatSetting(EffectOffset(ROTATE_Y_AMPLITUDE_INDEX), s.rotateYAmplitude),
      FloatSetting(EffectOffset(ROTATE_Y_TIME_INDEX), s.rotateYTime),
      FloatSetting(EffectOffset(ROTATE_Z_AMPLITUDE_INDEX), s.rotateZAmplitude),
      FloatSetting(EffectOffset(ROTATE_Z_TIME_INDEX), s.rotateZTime),
      FloatSetting(EffectOffset(ZOOM_AMPLITUDE_INDEX), s.zoomAmplitude),
      FloatSetting(EffectOffset(ZOOM_TIME_INDEX), s.zoomTime),
      FloatSetting(EffectOffset(WAVE_HEIGHT_INDEX), s.waveHeight),
      FloatSetting(EffectOffset(WAVE_HEIGHT_MAX_INDEX), s.waveHeightMax),
      // speedScaling once more: on loading the later value wins.
      FloatSetting(EffectOffset(SPEED_SCALING_AGAIN_INDEX), s.speedScaling),
      FloatSetting(EffectOffset(COMPLEXITY_INDEX), s.complexity),
      TextSetting(EffectOffset(CUSTOM_IMAGE_PATH_INDEX), s.customImagePath),
      IntegerSetting(EffectOffset(SMOOTH_REFLECTIONS_INDEX), s.smoothReflections),
  };
  BindList(save, key, group, firstIndex, rows);
  DeriveEffectSettings(s);
}

void LiquidSaver::ResetDefaults(NativeWindow, int32_t) {
  // The custom image is the user's choice of file, not a tunable: a reset keeps it.
  EffectSettings defaults;
  std::memcpy(defaults.customImagePath, state.settings.customImagePath,
              sizeof defaults.customImagePath);
  state.settings = defaults;
}
