// The monitors of the desktop as the system lists them, and the full-screen saver window laid out
// over all of them.
#pragma once

#include <windows.h>

#include "shell/monitor_layout.h"

class SaverApp;

struct MonitorList {
  int32_t count = 0;
  int32_t primary = 0; // index of the primary monitor in rects
  ScreenRect rects[MAX_MONITORS];
};

// Adds the monitor the system describes in `info` to the list, by its whole rectangle and its
// primary flag; false, adding nothing, when the list already holds MAX_MONITORS.
bool AddMonitor(MonitorList* list, const MONITORINFO& info);

// The monitors from EnumDisplayMonitors, in the system's order, at most MAX_MONITORS; count 0 when
// the system lists none.
MonitorList ReadMonitors();

// The virtual screen: the bounding rectangle of all monitors, from the system metrics. The
// primary screen's rectangle when the system reports no virtual screen.
ScreenRect VirtualScreen();

// Moves the full-screen window over the virtual screen, lays the effect's surfaces out over the
// monitors (app.monitorLayout, for app.multiMonitorMode) and tells the effect (Resize).
void LayOutFullScreen(HWND window, SaverApp& app);
