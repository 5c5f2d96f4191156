// A fresh simulation for each test: default settings, no grid, no drips, no timing, the movement
// started from the settings.
#pragma once

#include <gtest/gtest.h>

#include "liquid/liquid_state.h"
#include "liquid/sine_table.h"

class SimulationTest : public ::testing::Test {
protected:
  SimulationTest() { StartMovement(state_.movement, state_.settings); }

  LiquidState state_;
};
