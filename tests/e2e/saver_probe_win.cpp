// A small helper the whole-program tests run beside the saver: it finds the saver window and
// reports on it, posts messages to it, plays the control panel's preview window, lists the
// display modes, answers message boxes, and seeds and reads the registry. Commands:
//   find                 the saver window as "hwnd pid topmost left top right bottom"
//   post MSG WPARAM LPARAM  posts a message to the saver window (numbers, 0x allowed)
//   foreground           the class name of the foreground window
//   parent X Y W H MS    a preview parent: prints its number, lives MS ms or until it is
//                        closed, then destroys itself (and so the saver's child window)
//   close HWND           asks the window HWND to close, as the control panel closes a preview
//   modes                "current W H BITS HZ", then every mode as "W H BITS HZ"
//   box CAPTION          waits for a message box, prints its text, presses OK
//   browser COMMAND      registers COMMAND as the browser for "http"
//   monitors             every monitor as "left top right bottom primary", in the system's order
// and the registry commands of support/registry_commands_win.h.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/registry_commands_win.h"

namespace {

constexpr char SAVER_CLASS[] = "MeniscusSaverWindow";
constexpr UINT_PTR PARENT_TIMER_ID = 1;
constexpr int BOX_WAIT_ATTEMPTS = 200;
constexpr DWORD BOX_WAIT_STEP_MS = 50;
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;

long long Number(const char* text) {
  return std::strtoll(text, nullptr, 0);
}

int Find() {
  HWND window = FindWindowA(SAVER_CLASS, nullptr);
  if (!window)
    return 1;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  RECT rect{};
  GetWindowRect(window, &rect);
  const bool topmost = (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  std::printf("%llu %lu %d %ld %ld %ld %ld\n",
              static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)), process,
              topmost ? 1 : 0, rect.left, rect.top, rect.right, rect.bottom);
  return 0;
}

int Post(const char* message, const char* wParam, const char* lParam) {
  HWND window = FindWindowA(SAVER_CLASS, nullptr);
  if (!window)
    return 1;
  return PostMessageA(window, static_cast<UINT>(Number(message)),
                      static_cast<WPARAM>(Number(wParam)), static_cast<LPARAM>(Number(lParam)))
             ? 0
             : 1;
}

int Close(const char* window) {
  return PostMessageA(reinterpret_cast<HWND>(static_cast<uintptr_t>(Number(window))), WM_CLOSE, 0,
                      0)
             ? 0
             : 1;
}

int Foreground() {
  char name[256] = {};
  if (HWND window = GetForegroundWindow())
    GetClassNameA(window, name, sizeof name);
  std::printf("%s\n", name);
  return 0;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == PARENT_TIMER_ID) {
    KillTimer(window, PARENT_TIMER_ID);
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_ERASEBKGND)
    return 1;
  return DefWindowProcA(window, message, wParam, lParam);
}

int Parent(const char* x, const char* y, const char* width, const char* height,
           const char* lifetimeMs) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ParentProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "MeniscusPreviewParent";
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(
      0, windowClass.lpszClassName, "Preview parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
      static_cast<int>(Number(x)), static_cast<int>(Number(y)), static_cast<int>(Number(width)),
      static_cast<int>(Number(height)), nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window)
    return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
  std::fflush(stdout);
  SetTimer(window, PARENT_TIMER_ID, static_cast<UINT>(Number(lifetimeMs)), nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

int Modes() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  std::printf("current %lu %lu %lu %lu\n", mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel,
              mode.dmDisplayFrequency);
  for (DWORD n = 0; EnumDisplaySettingsA(nullptr, n, &mode); ++n)
    std::printf("%lu %lu %lu %lu\n", mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel,
                mode.dmDisplayFrequency);
  return 0;
}

int Box(const char* caption) {
  for (int attempt = 0; attempt < BOX_WAIT_ATTEMPTS; ++attempt) {
    if (HWND box = FindWindowA("#32770", caption)) {
      char text[1024] = {};
      if (HWND label = GetDlgItem(box, MESSAGE_BOX_TEXT_ID))
        GetWindowTextA(label, text, sizeof text);
      std::printf("%s\n", text);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    Sleep(BOX_WAIT_STEP_MS);
  }
  return 1;
}

int Browser(const char* command) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 1;
  const LSTATUS status =
      RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command),
                     static_cast<DWORD>(std::strlen(command) + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 0 : 1;
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info))
    return TRUE;
  const RECT& r = info.rcMonitor;
  std::printf("%ld %ld %ld %ld %d\n", r.left, r.top, r.right, r.bottom,
              (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0);
  return TRUE;
}

int Monitors() {
  return EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (RunRegistryCommand(argc, argv, &exitCode))
    return exitCode;
  const char* command = argc > 1 ? argv[1] : "";
  if (std::strcmp(command, "find") == 0)
    return Find();
  if (std::strcmp(command, "post") == 0 && argc == 5)
    return Post(argv[2], argv[3], argv[4]);
  if (std::strcmp(command, "close") == 0 && argc == 3)
    return Close(argv[2]);
  if (std::strcmp(command, "foreground") == 0)
    return Foreground();
  if (std::strcmp(command, "parent") == 0 && argc == 7)
    return Parent(argv[2], argv[3], argv[4], argv[5], argv[6]);
  if (std::strcmp(command, "modes") == 0)
    return Modes();
  if (std::strcmp(command, "box") == 0 && argc == 3)
    return Box(argv[2]);
  if (std::strcmp(command, "browser") == 0 && argc == 3)
    return Browser(argv[2]);
  if (std::strcmp(command, "monitors") == 0)
    return Monitors();
  std::fprintf(stderr, "saver_probe: unknown command\n");
  return 2;
}
