// The movement oscillators and their state.
#include "liquid/movement.h"

#include "liquid/effect_settings.h"

namespace {

// The time settings come from the registry; keep their truncation defined for any value.
int32_t PeriodFromTime(float time) {
  constexpr float LIMIT = 1.0e9f;
  if (!(time > -LIMIT))
    return time < 0 ? -static_cast<int32_t>(LIMIT) : 0;
  if (time > LIMIT)
    return static_cast<int32_t>(LIMIT);
  return static_cast<int32_t>(time);
}

void StartCounter(MotionOscillator& oscillator, float time) {
  oscillator.period = PeriodFromTime(time);
  oscillator.counter = static_cast<float>(oscillator.period / 2);
  oscillator.rising = true;
}

} // namespace

void StartAngleOscillator(MotionOscillator& oscillator, float amplitude, float time) {
  oscillator.min = -amplitude;
  oscillator.max = amplitude;
  StartCounter(oscillator, time);
  if (oscillator.period != 0) {
    const float period = static_cast<float>(oscillator.period);
    oscillator.step = 1.0f / period;
    oscillator.rate = (oscillator.max - oscillator.min) / period;
  } else {
    oscillator.step = 0;
    oscillator.rate = 0;
  }
}

void StartZoomOscillator(MotionOscillator& oscillator, float amplitude, float time) {
  const float z = amplitude * 0.1f;
  oscillator.max = z;
  oscillator.min = 1.0f / z;
  StartCounter(oscillator, time);
  if (oscillator.period != 0) {
    const float period = static_cast<float>(oscillator.period);
    oscillator.step = 1.0f / period;
    oscillator.rate = z > oscillator.min ? (z - oscillator.min) / period : 0.0f;
  } else {
    oscillator.step = 0;
    oscillator.rate = 0;
  }
}

float AdvanceOscillator(MotionOscillator& oscillator, float dt) {
  if (oscillator.rate == 0)
    return oscillator.max;
  const float e = dt * 30.0f;
  const float value = (oscillator.step * oscillator.counter) * oscillator.rate;
  // The counter still moves the old way in the step where the direction flips.
  if (oscillator.rising) {
    if (value > oscillator.max)
      oscillator.rising = false;
    oscillator.counter += e;
  } else {
    if (value < oscillator.min)
      oscillator.rising = true;
    oscillator.counter -= e;
  }
  return value;
}

void StartMovement(MovementState& movement, const EffectSettings& s) {
  movement = MovementState();
  MotionOscillator* oscillators = movement.oscillators;
  StartAngleOscillator(oscillators[0], s.rotateXAmplitude, s.rotateXTime);
  StartAngleOscillator(oscillators[1], s.rotateYAmplitude, s.rotateYTime);
  StartAngleOscillator(oscillators[2], s.rotateZAmplitude, s.rotateZTime);
  StartZoomOscillator(oscillators[3], s.zoomAmplitude, s.zoomTime);
}

void AdvanceMovement(MovementState& movement, float dt) {
  MotionOscillator* oscillators = movement.oscillators;
  movement.rotateX = AdvanceOscillator(oscillators[0], dt);
  movement.rotateY = AdvanceOscillator(oscillators[1], dt);
  movement.rotateZ = AdvanceOscillator(oscillators[2], dt);
  movement.scale = AdvanceOscillator(oscillators[3], dt);
}
