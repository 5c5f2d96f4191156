// The liquid effect's settings as command-line options of the X11 program: one for every setting
// of the liquid and movement pages, with the same defaults and the ranges of their controls.
#pragma once

#include <vector>

#include "shell/hack_options.h"

struct EffectSettings;

// The table bound to one set of effect settings, which must outlive it.
class LiquidOptions {
public:
  explicit LiquidOptions(EffectSettings& settings);

  EffectOptionTable Table() const { return EffectOptionTable{options_.data(), options_.size()}; }

private:
  std::vector<EffectOption> options_;
};
