// The monitors of the desktop, read with EnumDisplayMonitors, and the full-screen window set over
// the virtual screen with a surface layout to match.
#include "shell/monitors_win.h"

#include "shell/saver_app.h"

namespace {

BOOL CALLBACK AddListedMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  auto* list = reinterpret_cast<MonitorList*>(context);
  if (list->count >= MAX_MONITORS)
    return FALSE;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info))
    AddMonitor(list, info);
  return TRUE;
}

} // namespace

bool AddMonitor(MonitorList* list, const MONITORINFO& info) {
  if (list->count >= MAX_MONITORS)
    return false;
  // The whole monitor, task bars included: the saver covers them too.
  const RECT& r = info.rcMonitor;
  if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0)
    list->primary = list->count;
  list->rects[list->count++] = {r.left, r.top, r.right, r.bottom};
  return true;
}

MonitorList ReadMonitors() {
  MonitorList list;
  if (!EnumDisplayMonitors(nullptr, nullptr, AddListedMonitor, reinterpret_cast<LPARAM>(&list)) &&
      list.count < MAX_MONITORS)
    list.count = 0;
  return list;
}

ScreenRect VirtualScreen() {
  const int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int32_t width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int32_t height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0)
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return {left, top, left + width, top + height};
}

void LayOutFullScreen(HWND window, SaverApp& app) {
  const ScreenRect screen = VirtualScreen();
  SetWindowPos(window, nullptr, screen.left, screen.top, screen.right - screen.left,
               screen.bottom - screen.top, SWP_NOZORDER | SWP_NOACTIVATE);
  const MonitorList monitors = ReadMonitors();
  app.monitorLayout = LayOutMonitors(screen, monitors.rects, monitors.count, monitors.primary,
                                     app.multiMonitorMode);
  app.Resize(window);
}
