// Start-up on Windows: one run mode per process, dispatched to its handler.
#include <windows.h>

#include <memory>

#include "shell/command_line.h"
#include "shell/password.h"
#include "shell/saver_dialog_win.h"
#include "shell/startup.h"

namespace {

constexpr int CLASS_NAME_SIZE = 256;

ForegroundWindowFacts FactsOf(HWND window) {
  ForegroundWindowFacts facts;
  facts.exists = window != nullptr && IsWindow(window);
  if (!facts.exists)
    return facts;
  facts.visible = IsWindowVisible(window) != FALSE;
  facts.topLevel = GetAncestor(window, GA_ROOT) == window;
  DWORD process = 0;
  DWORD shellProcess = 0;
  GetWindowThreadProcessId(window, &process);
  if (HWND shell = GetShellWindow())
    GetWindowThreadProcessId(shell, &shellProcess);
  char className[CLASS_NAME_SIZE] = {};
  GetClassNameA(window, className, sizeof className);
  facts.shell = (shellProcess != 0 && process == shellProcess) || IsShellWindowClass(className);
  return facts;
}

} // namespace

NativeWindow ForegroundDialogOwner() {
  HWND foreground = GetForegroundWindow();
  return ForegroundWindowOwnsDialog(FactsOf(foreground)) ? foreground : nullptr;
}

int32_t RunProgram(NativeInstance instance, const char* commandLine, int32_t showCommand,
                   AppFactory createApp, PagesFactory createPages) {
  moduleInstance = instance;
  const CommandLine parsed = ParseCommandLine(commandLine);
  currentMode = parsed.mode;
  HWND parentWindow = parsed.ownerIsForegroundWindow ? static_cast<HWND>(ForegroundDialogOwner())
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
