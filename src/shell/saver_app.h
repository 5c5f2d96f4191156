// The application object: a small screen-saver framework that owns the framework's settings, the
// run-state flags, the settings dialog's tab set and the update checker, and drives the effect
// through its virtual operations at fixed points of a run and of the settings dialog.
#pragma once

#include <cstdint>
#include <string>

#include "common/platform_types.h"
#include "common/program_version.h"
#include "common/result.h"
#include "config/page_set.h"
#include "shell/monitor_layout.h"
#include "shell/saver_mode.h"
#include "update/updater.h"

constexpr int32_t RESOLUTION_TEXT_SIZE = 256;

class SaverApp {
public:
  SaverApp();

  // The effect's operations: the framework calls them at fixed points of a run and of the
  // settings dialog; each default does nothing (VersionText formats ProgramVersion), so an effect
  // overrides what it needs.

  // Reads (save false) or writes (save true) the effect's settings under the open settings key,
  // in `group` at indexes firstIndex, firstIndex + 1, ... LoadSettings and SaveSettings call it
  // after the framework's own settings, with firstIndex 100.
  virtual void BindSettings(NativeWindow window, bool save, NativeKey key, int32_t group,
                            int32_t firstIndex);
  // Start-up deletes the application object once the mode's handler has returned.
  virtual ~SaverApp();
  SaverApp(const SaverApp&) = delete;
  SaverApp& operator=(const SaverApp&) = delete;

  // The run, on the saver window and its device context. Init is called once, before the window
  // is shown; a negative result ends the run. Update is called whenever no message waits and the
  // saver is neither suspended nor stopped for the monitor; a negative result ends the message
  // loop. Render is called on each WM_PAINT once Init has succeeded, on a device context of its
  // own. Shutdown is called once after the loop, on Init's device context. Render's and
  // Shutdown's results are not looked at.
  virtual HResult Init(NativeWindow window, NativeDC dc);
  virtual HResult Update(NativeWindow window, NativeDC dc);
  virtual HResult Render(NativeWindow window, NativeDC dc);
  virtual HResult Shutdown(NativeWindow window, NativeDC dc);
  // Every effect setting back to its default. LoadSettings calls it before reading, so that a
  // value missing from the store keeps its default; callers pass 0.
  virtual void ResetDefaults(NativeWindow window, int32_t unused);
  // The settings dialog's hooks, called with every message of the dialog and of each page:
  // CreatePages before the framework's handling (on WM_CREATE_PAGES the effect adds its pages to
  // pageSet, ahead of the framework's own; the result is not looked at), PageProc after it (its
  // result is the dialog procedure's: nonzero for a message it handled).
  virtual int32_t CreatePages(NativeWindow window, uint32_t message, MessageWParam wParam,
                              MessageLParam lParam);
  virtual MessageResult PageProc(NativeWindow window, uint32_t message, MessageWParam wParam,
                                 MessageLParam lParam);
  // Makes the drawing follow the window's client rectangle. The framework calls it after it laid
  // the window out anew (monitorLayout); the viewports then follow monitorLayout, or the client
  // rectangle when that is empty. An effect also calls it when its drawable changes size.
  virtual void Resize(NativeWindow window);
  // Called once per run after the settings are loaded and before the saver window exists, for
  // work that must see the desktop without it (the desktop snapshot).
  virtual void Prepare();
  // The version as text, the same text on every call.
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
  int32_t spareSetting0 = 1; // stored but unused here; kept for other versions, which read it
  char resolutionText[RESOLUTION_TEXT_SIZE] = {};
  int32_t spareSetting3 = 1; // stored but unused here; kept for other versions, which read it
  int32_t showFrameRate = 0;
  int32_t stopWhenMonitorOff = 1;
  int32_t disableAutoUpdate = 0;
  int32_t multiMonitorMode = MultiMonitorEach;
  float spareSetting5 = 1.0f; // stored but unused here; kept for other versions, which read it
  int32_t limitFrameRate = 1; // at most one frame per display refresh
  char latestVersion[VERSION_TEXT_SIZE] = {};
  char promptedVersion[VERSION_TEXT_SIZE] = {};
  NativeDC dialogPaintDC = nullptr;
  bool pageRequest = false;
  // Set by the run before Prepare when the saver runs on a desktop other than the user's (the
  // secure desktop of "On resume, display logon screen"): a snapshot would show an empty screen,
  // and no web page opens there.
  bool onSecureDesktop = false;
  // Where the effect draws in the saver window, set by the run before Init and again whenever the
  // monitors change; empty until then (the effect then takes its whole drawable as one).
  MonitorLayout monitorLayout;
  PageSet pageSet;
  Updater updater;
};

// Process-wide state of the program, set by start-up.
extern NativeInstance moduleInstance;
extern SaverMode currentMode;
extern SaverApp* theApp;
