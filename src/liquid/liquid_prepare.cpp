// Work before the saver window exists. Until the desktop snapshot is built there is none.
#include "liquid/liquid_saver.h"

void LiquidSaver::Prepare() {}
