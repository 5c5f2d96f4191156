// The liquid effect's state, owned by the LiquidSaver and handed to what uses it: the settings,
// and the run's grid, drips, movement, frame timing, frame-rate counter and Step engine. A test
// makes a fresh one.
#pragma once

#include <cstdint>

#include "common/clock.h"
#include "liquid/effect_settings.h"
#include "liquid/frame_rate.h"
#include "liquid/frame_timing.h"
#include "liquid/liquid_grid.h"
#include "liquid/movement.h"
#include "liquid/simulation.h"
#include "liquid/step_engine.h"

struct LiquidState {
  EffectSettings settings;
  LiquidGrid grid;
  DripPool drips;
  MovementState movement;
  FrameTiming timing;
  FrameRateCounter frameRate;
  // The millisecond clock of the frames and the frame rate: ClockMs in the saver; tests script it.
  FrameClock clock = ClockMs;
  StepEngine engine;
};

// Frees any earlier surface, then builds the grid of columns x rows vertices (each clamped into
// the grid's range) and the Step engine's buffers for it. Returns false, with both freed, when
// memory runs out.
bool BuildSurface(LiquidState& state, int32_t columns, int32_t rows);

// Frees the grid and the engine's buffers. Safe to repeat.
void FreeSurface(LiquidState& state);
