// The liquid effect's settings as command-line options of the X11 program: one for every setting
// of the liquid and movement pages, with the same defaults and the ranges of their controls.
#pragma once

#include "shell/hack_options.h"

// The table, bound to the process-wide effect settings.
EffectOptionTable LiquidOptionTable();
