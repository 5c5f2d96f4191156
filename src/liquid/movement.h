// The slow camera movement: four triangle-wave oscillators (rotation about X, Y and Z, and zoom)
// whose outputs the renderer applies to the surface every frame.
#pragma once

#include <cstdint>

#include "liquid/liquid_grid.h"

struct EffectSettings;

struct MotionOscillator {
  float min = 0;     // lower turning value
  float max = 0;     // upper turning value; the constant output while rate is 0
  float rate = 0;    // (max - min) / period, or 0
  float step = 0;    // 1 / period, or 0
  float counter = 0; // running position
  int32_t period = 0;
  bool rising = true;
};

constexpr int32_t MOVEMENT_OSCILLATORS = 4;

// The pose the movement has reached, which the renderer applies, and the oscillators that move it.
struct MovementState {
  float rotateX = 0; // degrees
  float rotateY = 0;
  float rotateZ = 0;
  float scale = 1;
  Vec3 translation = {0, 0, -300};
  MotionOscillator oscillators[MOVEMENT_OSCILLATORS]; // rotation about X, Y and Z, then zoom
};

// Starts an angle oscillator swinging between -amplitude and +amplitude degrees; time sets the
// period (truncated to a whole number; 0 holds the output at +amplitude).
void StartAngleOscillator(MotionOscillator& oscillator, float amplitude, float time);

// Starts the zoom oscillator between 1 / (amplitude / 10) and amplitude / 10. An amplitude of 10
// or less, or a time of 0, holds the scale at amplitude / 10.
void StartZoomOscillator(MotionOscillator& oscillator, float amplitude, float time);

// Moves the oscillator on by dt seconds and returns its output for this step.
float AdvanceOscillator(MotionOscillator& oscillator, float dt);

// Starts the four oscillators from the movement settings and resets the pose.
void StartMovement(MovementState& movement, const EffectSettings& settings);

// Advances the four oscillators by dt seconds into rotateX, rotateY, rotateZ and scale.
void AdvanceMovement(MovementState& movement, float dt);
