// A clean simulation for each test: default settings, a filled sine table, no drips, no timing.
#pragma once

#include <gtest/gtest.h>

#include "liquid/effect_settings.h"
#include "liquid/liquid_grid.h"
#include "liquid/movement.h"
#include "liquid/simulation.h"
#include "liquid/sine_table.h"
#include "liquid/step_kernels.h"
#include "liquid/step_workers.h"

class SimulationTest : public ::testing::Test {
protected:
  void SetUp() override {
    effectSettings = EffectSettings();
    FillSineTable();
    ResetSimulation();
    StartMovement();
    SelectStepKernels(KernelAuto);
  }
  void TearDown() override {
    StopStepWorkers();
    FreeLiquidGrid();
    ResetSimulation();
    effectSettings = EffectSettings();
  }
};
