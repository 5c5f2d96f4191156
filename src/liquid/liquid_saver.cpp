// The liquid effect's run slots. Until the effect is built they draw nothing.
#include "liquid/liquid_saver.h"

LiquidSaver::LiquidSaver() { ResetDefaults(nullptr, 0); }
LiquidSaver::~LiquidSaver() = default;

HResult LiquidSaver::Init(NativeWindow, NativeDC) { return HR_OK; }
HResult LiquidSaver::Update(NativeWindow, NativeDC) { return HR_OK; }
HResult LiquidSaver::Render(NativeWindow, NativeDC) { return HR_OK; }
HResult LiquidSaver::Shutdown(NativeWindow, NativeDC) { return HR_OK; }
void LiquidSaver::Resize(NativeWindow) {}
