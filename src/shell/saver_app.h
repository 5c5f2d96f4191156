// The application object: a small screen-saver framework that owns the framework's settings, the
// run-state flags, the settings dialog's tab set and the update checker, and drives the effect
// through twelve virtual operations at fixed points of a run.
#pragma once

#include <cstdint>
#include <string>

#include "common/platform_types.h"
#include "common/program_version.h"
#include "common/result.h"
#include "config/page_set.h"
#include "shell/saver_mode.h"
#include "update/updater.h"

constexpr int32_t RESOLUTION_TEXT_SIZE = 256;

class SaverApp {
public:
  SaverApp();

  // Slot 0: binds the effect's settings to the open settings key at firstIndex, firstIndex + 1, ...
  virtual void BindSettings(NativeWindow window, bool save, NativeKey key, int32_t group,
                            int32_t firstIndex);
  // Slot 1.
  virtual ~SaverApp();
  SaverApp(const SaverApp&) = delete;
  SaverApp& operator=(const SaverApp&) = delete;

  // Slots 2 to 5, on the saver window and its device context. A negative Init stops the run; a
  // negative Update ends the message loop; Render's and Shutdown's results are not looked at.
  virtual HResult Init(NativeWindow window, NativeDC dc);
  virtual HResult Update(NativeWindow window, NativeDC dc);
  virtual HResult Render(NativeWindow window, NativeDC dc);
  virtual HResult Shutdown(NativeWindow window, NativeDC dc);
  // Slot 6: every effect setting back to its default; callers pass 0.
  virtual void ResetDefaults(NativeWindow window, int32_t unused);
  // Slots 7 and 8: the settings dialog's hooks, before and after the framework's handling.
  virtual int32_t CreatePages(NativeWindow window, uint32_t message, MessageWParam wParam,
                              MessageLParam lParam);
  virtual MessageResult PageProc(NativeWindow window, uint32_t message, MessageWParam wParam,
                                 MessageLParam lParam);
  // Slot 9: the viewport follows the window's client rectangle.
  virtual void Resize(NativeWindow window);
  // Slot 10: work before the saver window exists (the desktop snapshot).
  virtual void Prepare();
  // Slot 11: the version as text; the same text on every call.
  virtual std::string VersionText();

  // The saver run of ModePreview and ModeSaver; returns when the saver is over.
  void Run(NativeWindow parentWindow, int32_t showCommand);

  // The whole set of settings, framework and effect. LoadSettings resets the effect's settings to
  // their defaults first; both return false when the settings key cannot be opened or created.
  bool LoadSettings(NativeWindow window);
  bool SaveSettings(NativeWindow window);

  // The settings dialog's handling of every message of the dialog and its pages.
  MessageResult OnDialogMessage(NativeWindow window, uint32_t message, MessageWParam wParam,
                                MessageLParam lParam);

  bool notReady = true;
  bool suspended = false;
  int32_t spareSetting0 = 1;
  char resolutionText[RESOLUTION_TEXT_SIZE] = {};
  int32_t spareSetting3 = 1;
  int32_t showFrameRate = 0;
  int32_t stopWhenMonitorOff = 1;
  int32_t disableAutoUpdate = 0;
  float spareSetting5 = 1.0f;
  char latestVersion[VERSION_TEXT_SIZE] = {};
  char promptedVersion[VERSION_TEXT_SIZE] = {};
  NativeDC dialogPaintDC = nullptr;
  bool pageRequest = false;
  PageSet pageSet;
  Updater updater;
};

// Process-wide state of the program, set by start-up.
extern NativeInstance moduleInstance;
extern SaverMode currentMode;
extern SaverApp* theApp;
