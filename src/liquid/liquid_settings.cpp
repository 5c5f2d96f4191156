// The liquid effect's settings and their binding to the settings store. Until the store is built
// the settings keep their defaults.
#include "liquid/effect_settings.h"
#include "liquid/liquid_saver.h"

EffectSettings effectSettings;

void LiquidSaver::BindSettings(NativeWindow, bool, NativeKey, int32_t, int32_t) {}
void LiquidSaver::ResetDefaults(NativeWindow, int32_t) {}
