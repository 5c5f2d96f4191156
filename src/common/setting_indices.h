// Where every setting is stored: the value named ValueName(SETTINGS_GROUP, index) under the
// settings key. The numbers are the stored layout that installed copies already hold, so a
// setting keeps its index for good and a new setting takes a free one.
#pragma once

#include <cstdint>

constexpr int32_t SETTINGS_GROUP = 0;

// The framework's settings, loaded and saved as one set.
constexpr int32_t SPARE_SETTING_0_INDEX = 0;
constexpr int32_t SHOW_FRAME_RATE_INDEX = 1;
constexpr int32_t STOP_WHEN_MONITOR_OFF_INDEX = 2;
constexpr int32_t SPARE_SETTING_3_INDEX = 3;
constexpr int32_t DISABLE_AUTO_UPDATE_INDEX = 4;
constexpr int32_t SPARE_SETTING_5_INDEX = 5;
constexpr int32_t RESOLUTION_TEXT_INDEX = 6;
constexpr int32_t MULTI_MONITOR_MODE_INDEX = 7;
constexpr int32_t LIMIT_FRAME_RATE_INDEX = 8;

// Values read and written one at a time by their owners; the two version texts are loaded and
// saved with the framework's set as well.
constexpr int32_t LATEST_VERSION_INDEX = 75;    // the update check
constexpr int32_t PROMPTED_VERSION_INDEX = 76;  // the settings dialog's new-version prompt
constexpr int32_t DIALOG_OPEN_COUNT_INDEX = 77; // the settings dialog
constexpr int32_t UPDATE_CHECKED_INDEX = 78;    // the update check
constexpr int32_t RUN_COUNT_INDEX = 80;         // the saver run
constexpr int32_t TOTAL_RUN_SECONDS_INDEX = 81; // the saver run

// The effect's settings, bound by its BindSettings slot from EFFECT_FIRST_INDEX on.
constexpr int32_t EFFECT_FIRST_INDEX = 100;
constexpr int32_t MOVEMENT_ENABLED_INDEX = 100;
constexpr int32_t MAX_DRIPS_INDEX = 101;
constexpr int32_t COLOR_TWEAK_ENABLED_INDEX = 102;
constexpr int32_t SPARE_EFFECT_3_INDEX = 103;
constexpr int32_t MIN_COLOR_INDEX = 104;
constexpr int32_t MAX_COLOR_INDEX = 105;
constexpr int32_t SPARE_EFFECT_6_INDEX = 106;
constexpr int32_t TEXTURE_MODE_INDEX = 107;
constexpr int32_t GRID_COLUMNS_INDEX = 108; // derived from complexity: written, never read
constexpr int32_t GRID_ROWS_INDEX = 109;    // derived from complexity: written, never read
constexpr int32_t SPEED_SCALING_INDEX = 110;
constexpr int32_t PLACEHOLDER_A_INDEX = 111; // the first index's bytes, nothing more
constexpr int32_t PLACEHOLDER_B_INDEX = 112; // the first index's bytes, nothing more
constexpr int32_t ROTATE_X_AMPLITUDE_INDEX = 113;
constexpr int32_t ROTATE_X_TIME_INDEX = 114;
constexpr int32_t ROTATE_Y_AMPLITUDE_INDEX = 115;
constexpr int32_t ROTATE_Y_TIME_INDEX = 116;
constexpr int32_t ROTATE_Z_AMPLITUDE_INDEX = 117;
constexpr int32_t ROTATE_Z_TIME_INDEX = 118;
constexpr int32_t ZOOM_AMPLITUDE_INDEX = 119;
constexpr int32_t ZOOM_TIME_INDEX = 120;
constexpr int32_t WAVE_HEIGHT_INDEX = 121;
constexpr int32_t WAVE_HEIGHT_MAX_INDEX = 122; // derived from waveHeight: written, never read
// speedScaling once more; on loading this one wins over SPEED_SCALING_INDEX.
constexpr int32_t SPEED_SCALING_AGAIN_INDEX = 123;
constexpr int32_t COMPLEXITY_INDEX = 124;
constexpr int32_t CUSTOM_IMAGE_PATH_INDEX = 125;
constexpr int32_t SMOOTH_REFLECTIONS_INDEX = 126;

// An effect setting's place in the effect's binding list, counted from EFFECT_FIRST_INDEX.
constexpr int32_t EffectOffset(int32_t index) {
  return index - EFFECT_FIRST_INDEX;
}
