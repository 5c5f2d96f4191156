// Start-up on Windows: one run mode per process, dispatched to its handler.
#include <windows.h>

#include "config/settings_dialog.h"
#include "config/settings_dialog_win.h"
#include "shell/command_line.h"
#include "shell/password.h"
#include "shell/startup.h"

int32_t RunProgram(NativeInstance instance, const char* commandLine, int32_t showCommand,
                   AppFactory createApp) {
  moduleInstance = instance;
  const CommandLine parsed = ParseCommandLine(commandLine);
  currentMode = parsed.mode;
  HWND parentWindow = parsed.ownerIsForegroundWindow ? GetForegroundWindow()
                                                     : reinterpret_cast<HWND>(parsed.window);

  theApp = createApp();
  if (!theApp) {
    MessageBoxA(parentWindow, "The main object could not be created.", "Out of memory", MB_OK);
    return HR_OUTOFMEMORY;
  }

  if (currentMode == ModeChangePassword) {
    ChangePassword(parentWindow);
  } else if (currentMode == ModeConfigure) {
    DialogBoxParamA(static_cast<HINSTANCE>(moduleInstance),
                    MAKEINTRESOURCEA(SETTINGS_DIALOG_TEMPLATE), parentWindow, SettingsDialogProc,
                    0);
  } else if (currentMode == ModePreview || currentMode == ModeSaver) {
    theApp->Run(parentWindow, showCommand);
  }
  delete theApp;
  theApp = nullptr;
  return 0;
}
