// The application object: a small screen-saver framework that owns the framework's settings and
// the run-state flags, and drives the effect through its virtual operations at fixed points of a
// run and of the settings. It is what every front end needs; the Windows program adds the
// settings dialog (config) and the update check (update) around it.
#pragma once

#include <cstdint>
#include <string>

#include "common/framework_settings.h"
#include "common/platform_types.h"
#include "common/program_version.h"
#include "common/result.h"
#include "shell/monitor_layout.h"
#include "shell/saver_mode.h"

class SaverApp : public FrameworkSettings {
public:
  SaverApp();

  // The effect's operations: the framework calls them at fixed points of a run and of the
  // settings; each default does nothing (VersionText formats ProgramVersion), so an effect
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

  bool notReady = true;
  bool suspended = false;
  bool pageRequest = false;
  // Set by the run before Prepare when the saver runs on a desktop other than the user's (the
  // secure desktop of "On resume, display logon screen"): a snapshot would show an empty screen,
  // and no web page opens there.
  bool onSecureDesktop = false;
  // Where the effect draws in the saver window, set by the run before Init and again whenever the
  // monitors change; empty until then (the effect then takes its whole drawable as one).
  MonitorLayout monitorLayout;
};

// Process-wide state of the program, set by start-up.
extern NativeInstance moduleInstance;
extern SaverMode currentMode;
extern SaverApp* theApp;
