// Start-up on Windows: one run mode per process, dispatched to its handler.
#include <windows.h>

#include <memory>

#include "shell/command_line.h"
#include "shell/password.h"
#include "shell/saver_dialog_win.h"
#include "shell/startup.h"

int32_t RunProgram(NativeInstance instance, const char* commandLine, int32_t showCommand,
                   AppFactory createApp, PagesFactory createPages) {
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
    // Without the effect's pages (none asked for, or no memory for them) the dialog still shows
    // the framework's.
    std::unique_ptr<SettingsPages> effectPages(createPages ? createPages(*theApp) : nullptr);
    SettingsPages noPages;
    ConfigureSaver(*theApp, effectPages ? *effectPages : noPages, parentWindow);
  } else if (currentMode == ModePreview || currentMode == ModeSaver) {
    theApp->Run(parentWindow, showCommand);
  }
  delete theApp;
  theApp = nullptr;
  return 0;
}
