// The saver run of the drawing modes. Until the saver window is built a run ends at once.
#include "shell/saver_app.h"

void SaverApp::Run(NativeWindow, int32_t) {}
