// The saver window's procedure: painting, the monitor's power state (the system command and the
// display-state notification), the 'I' key, the password message, and the close rules of the
// full-screen saver fed from keys, buttons, mouse moves and activation changes.
#include "shell/saver_window_win.h"

#include <windowsx.h>

#include <cstring>

#include "resource.h"
#include "shell/monitors_win.h"
#include "shell/password.h"
#include "shell/run_rules.h"
#include "shell/saver_app.h"

HWND saverWindow = nullptr;
CloseRules closeRules(false);
Updater* runUpdater = nullptr;

namespace {

constexpr UINT PAGE_REQUEST_KEY = 'I';
// The console display's power state: Data[0] of the setting is 0 off, 1 on, 2 dimmed.
constexpr GUID CONSOLE_DISPLAY_STATE = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr DWORD DISPLAY_OFF = 0;

// Since Vista the display's power state comes as a power-setting notification; SC_MONITORPOWER
// may never arrive. Registered for the full-screen window while it exists.
HPOWERNOTIFY displayStateNotification = nullptr;

bool FullScreen() {
  return currentMode == ModeSaver;
}

void PostCloseRequest(HWND window) {
  PostMessageA(window, WM_CLOSE, 0, 0);
}

// The password check as the close rules see it: the window's cursor rule and the system's
// verification.
class WindowPasswordCheck : public PasswordCheckHost {
public:
  explicit WindowPasswordCheck(HWND window) : window_(window) {}
  void RefreshCursor() override { SendMessageA(window_, WM_SETCURSOR, 0, 0); }
  int32_t VerifyPassword() override { return ::VerifyPassword(window_); }

private:
  HWND window_;
};

BOOL OnCreate(HWND window, LPCREATESTRUCTA create) {
  closeRules = CloseRules(FullScreen());
  closeRules.OnCreate(GetTickCount());
  if (FullScreen())
    displayStateNotification = RegisterPowerSettingNotification(window, &CONSOLE_DISPLAY_STATE,
                                                                DEVICE_NOTIFY_WINDOW_HANDLE);
  return FORWARD_WM_CREATE(window, create, DefWindowProcA) != -1;
}

void OnDestroy(HWND window) {
  if (displayStateNotification)
    UnregisterPowerSettingNotification(displayStateNotification);
  displayStateNotification = nullptr;
  PostQuitMessage(0);
  FORWARD_WM_DESTROY(window, DefWindowProcA);
}

void OnActivate(HWND window, UINT state, HWND other, BOOL minimized) {
  if (closeRules.OnActivation(state))
    PostCloseRequest(window);
  FORWARD_WM_ACTIVATE(window, state, other, minimized, DefWindowProcA);
}

void OnActivateApp(HWND window, BOOL active, DWORD threadId) {
  if (closeRules.OnActivation(LOWORD(active)))
    PostCloseRequest(window);
  FORWARD_WM_ACTIVATEAPP(window, active, threadId, DefWindowProcA);
}

BOOL OnNCActivate(HWND window, BOOL active, HWND, BOOL) {
  if (closeRules.OnActivation(LOWORD(active)))
    PostCloseRequest(window);
  return FORWARD_WM_NCACTIVATE(window, active, nullptr, FALSE, DefWindowProcA);
}

void OnPaint(HWND window) {
  // Until the effect is ready there is nothing to draw.
  if (theApp->notReady)
    return;
  theApp->suspended = false;
  {
    ScopedWindowDC dc(GetDC(window), WindowDCCloser{window});
    theApp->Render(window, dc.Get());
  }
  FORWARD_WM_PAINT(window, DefWindowProcA);
}

void OnClose(HWND window) {
  if (!FullScreen()) {
    FORWARD_WM_CLOSE(window, DefWindowProcA);
    return;
  }
  WindowPasswordCheck check(window);
  if (closeRules.OnCloseMessage(GetTickCount(), check))
    DestroyWindow(window);
}

BOOL OnSetCursor(HWND window, HWND cursorWindow, UINT hitTest, UINT mouseMessage) {
  if (!closeRules.HidesCursor())
    return FORWARD_WM_SETCURSOR(window, cursorWindow, hitTest, mouseMessage, DefWindowProcA);
  SetCursor(nullptr);
  return TRUE;
}

void OnKey(HWND window, UINT key, BOOL, int repeat, UINT flags) {
  if (key == PAGE_REQUEST_KEY)
    theApp->pageRequest = true;
  if (closeRules.OnKeyOrButton())
    PostCloseRequest(window);
  FORWARD_WM_KEYDOWN(window, key, repeat, flags, DefWindowProcA);
}

void OnButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (closeRules.OnKeyOrButton())
    PostCloseRequest(window);
  DefWindowProcA(window, message, wParam, lParam);
}

void OnLButtonDown(HWND window, BOOL, int x, int y, UINT keys) {
  OnButtonDown(window, WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
}
void OnRButtonDown(HWND window, BOOL, int x, int y, UINT keys) {
  OnButtonDown(window, WM_RBUTTONDOWN, keys, MAKELPARAM(x, y));
}
void OnMButtonDown(HWND window, BOOL, int x, int y, UINT keys) {
  OnButtonDown(window, WM_MBUTTONDOWN, keys, MAKELPARAM(x, y));
}

void OnMouseMove(HWND window, int x, int y, UINT keys) {
  if (closeRules.OnMouseMove(x, y) == MouseMoveOutcome::CloseRequested) {
    theApp->suspended = false;
    PostCloseRequest(window);
  }
  FORWARD_WM_MOUSEMOVE(window, x, y, keys, DefWindowProcA);
}

// The cracker splits lParam into two signed words; the monitor state is their 32-bit whole.
void OnSysCommand(HWND window, UINT command, int x, int y) {
  const intptr_t lParam = static_cast<int32_t>(MAKELONG(x, y));
  switch (ClassifySysCommand(FullScreen(), command, lParam)) {
  case SysCommandAction::Swallow:
    return;
  case SysCommandAction::MonitorPowerDown:
    theApp->suspended = true;
    break;
  case SysCommandAction::MonitorPowerOn:
    theApp->suspended = false;
    break;
  case SysCommandAction::Default:
    break;
  }
  DefWindowProcA(window, WM_SYSCOMMAND, command, lParam);
}

// The display's power state as the notification gives it, under the same rule as the monitor
// power command: off stops drawing, on or dimmed resumes.
LRESULT OnPowerBroadcast(HWND window, WPARAM event, LPARAM lParam) {
  const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
  if (FullScreen() && event == PBT_POWERSETTINGCHANGE && setting &&
      IsEqualGUID(setting->PowerSetting, CONSOLE_DISPLAY_STATE) &&
      setting->DataLength >= sizeof(DWORD)) {
    DWORD state = 0;
    memcpy(&state, setting->Data, sizeof state);
    theApp->suspended = state == DISPLAY_OFF;
    return TRUE;
  }
  return DefWindowProcA(window, WM_POWERBROADCAST, event, lParam);
}

// A monitor added, removed or set to another mode: the full-screen window and its surfaces follow
// the new layout before the next frame.
void OnDisplayChange(HWND window, UINT bitsPerPixel, UINT width, UINT height) {
  if (FullScreen())
    LayOutFullScreen(window, *theApp);
  FORWARD_WM_DISPLAYCHANGE(window, bitsPerPixel, width, height, DefWindowProcA);
}

} // namespace

bool RegisterSaverClass(const char* className) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = SaverWndProc;
  windowClass.hInstance = static_cast<HINSTANCE>(moduleInstance);
  windowClass.hIcon =
      LoadIconA(static_cast<HINSTANCE>(moduleInstance), MAKEINTRESOURCEA(IDI_MENISCUS));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = className;
  return RegisterClassA(&windowClass) != 0;
}

LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (runUpdater)
    runUpdater->HandleMessage(window, message, wParam, lParam);
  switch (message) {
    HANDLE_MSG(window, WM_CREATE, OnCreate);
    HANDLE_MSG(window, WM_DESTROY, OnDestroy);
    HANDLE_MSG(window, WM_ACTIVATE, OnActivate);
    HANDLE_MSG(window, WM_ACTIVATEAPP, OnActivateApp);
    HANDLE_MSG(window, WM_NCACTIVATE, OnNCActivate);
    HANDLE_MSG(window, WM_PAINT, OnPaint);
    HANDLE_MSG(window, WM_CLOSE, OnClose);
    HANDLE_MSG(window, WM_SETCURSOR, OnSetCursor);
    HANDLE_MSG(window, WM_KEYDOWN, OnKey);
    HANDLE_MSG(window, WM_LBUTTONDOWN, OnLButtonDown);
    HANDLE_MSG(window, WM_RBUTTONDOWN, OnRButtonDown);
    HANDLE_MSG(window, WM_MBUTTONDOWN, OnMButtonDown);
    HANDLE_MSG(window, WM_MOUSEMOVE, OnMouseMove);
    HANDLE_MSG(window, WM_SYSCOMMAND, OnSysCommand);
    HANDLE_MSG(window, WM_DISPLAYCHANGE, OnDisplayChange);
  case WM_POWERBROADCAST:
    return OnPowerBroadcast(window, wParam, lParam);
  case WM_VERIFY_PASSWORD:
    return VerifyPassword(window);
  default:
    return DefWindowProcA(window, message, wParam, lParam);
  }
}

BOOL CALLBACK BrowserWindowFinder(HWND window, LPARAM found) {
  char title[BROWSER_TITLE_SIZE] = {};
  if (!IsWindow(window))
    return TRUE;
  // A window of any program that stops answering must not hold the saver: such a window is
  // passed over once it has kept the search waiting for the timeout, or at once when the system
  // already counts it as hung.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title),
                           SMTO_ABORTIFHUNG, BROWSER_TITLE_TIMEOUT_MS, &length) ||
      length == 0)
    return TRUE;
  if (IsBrowserWindowTitle(title))
    *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}
