// Loading and saving the whole set of settings. Until the settings store is built nothing is
// stored.
#include "shell/saver_app.h"

bool SaverApp::LoadSettings(NativeWindow window) {
  ResetDefaults(window, 0);
  return false;
}

bool SaverApp::SaveSettings(NativeWindow) { return false; }
