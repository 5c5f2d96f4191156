// The liquid effect's settings as they come from the store: made safe to use, and the settings
// derived from others recomputed.
#pragma once

#include <cstdint>

#include "liquid/effect_settings.h"
#include "liquid/liquid_grid.h"

constexpr int32_t MAX_DRIPS_LIMIT = 15;

// Stored settings are outside input. Puts back the default of every float the effect computes
// with (speedScaling, waveHeight, complexity, the movement amplitudes and times) that is NaN or
// infinite, and of a waveHeight or movement amplitude beyond ±1e30, and clamps maxDrips to
// 0 … MAX_DRIPS_LIMIT. Sensible values are left as they are.
void SanitizeEffectSettings(EffectSettings& settings);

// Sanitizes, then recomputes the derived settings: gridColumns = complexity truncated toward zero
// (kept within the grid's MIN_GRID_COLUMNS … MAX_GRID_COLUMNS), gridRows = gridColumns × 3 / 4 and
// waveHeightMax = waveHeight × 2.
void DeriveEffectSettings(EffectSettings& settings);
