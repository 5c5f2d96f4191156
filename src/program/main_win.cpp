// The Windows entry point of Meniscus.scr, and the one place that joins the framework and the
// effect: the start-up runs the mode asked for on a LiquidSaver, with its pages in the settings
// dialog.
#include <windows.h>

#include <new>

#include "liquid/liquid_page_win.h"
#include "liquid/liquid_saver.h"
#include "shell/startup.h"

namespace {

SaverApp* CreateLiquidSaver() {
  return new (std::nothrow) LiquidSaver;
}

// The application object is the LiquidSaver made above.
SettingsPages* CreateLiquidPages(SaverApp& app) {
  return new (std::nothrow) LiquidPages(static_cast<LiquidSaver&>(app));
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  return RunProgram(instance, GetCommandLineA(), showCommand, CreateLiquidSaver, CreateLiquidPages);
}
