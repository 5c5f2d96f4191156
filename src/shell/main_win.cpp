// The Windows entry point of Meniscus.scr.
#include <windows.h>

#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  return RunProgram(instance, GetCommandLineA(), showCommand, CreateLiquidSaver);
}
