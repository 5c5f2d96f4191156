// The Windows entry point of Meniscus.scr, and the one place that joins the framework and the
// effect: the start-up runs the mode asked for on a LiquidSaver.
#include <windows.h>

#include <new>

#include "liquid/liquid_saver.h"
#include "shell/startup.h"

namespace {

SaverApp* CreateLiquidSaver() {
  return new (std::nothrow) LiquidSaver;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  return RunProgram(instance, GetCommandLineA(), showCommand, CreateLiquidSaver);
}
