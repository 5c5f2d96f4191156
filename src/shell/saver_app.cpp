// The framework's own versions of the effect's operations: a saver that draws nothing.
#include "shell/saver_app.h"

#include <cstdio>

#include "common/encoded_text.h"
#include "literals.h"

NativeInstance moduleInstance = nullptr;
SaverMode currentMode = ModeConfigure;
SaverApp* theApp = nullptr;

SaverApp::SaverApp() = default;

SaverApp::~SaverApp() = default;

void SaverApp::BindSettings(NativeWindow, bool, NativeKey, int32_t, int32_t) {}
HResult SaverApp::Init(NativeWindow, NativeDC) {
  return HR_OK;
}
HResult SaverApp::Update(NativeWindow, NativeDC) {
  return HR_OK;
}
HResult SaverApp::Render(NativeWindow, NativeDC) {
  return HR_OK;
}
HResult SaverApp::Shutdown(NativeWindow, NativeDC) {
  return HR_OK;
}
void SaverApp::ResetDefaults(NativeWindow, int32_t) {}
void SaverApp::Resize(NativeWindow) {}
void SaverApp::Prepare() {}

std::string SaverApp::VersionText() {
  EncodedText format(literal::VersionFormat);
  char text[VERSION_TEXT_SIZE];
  std::snprintf(text, sizeof text, format.Text(), static_cast<double>(ProgramVersion));
  return text;
}
