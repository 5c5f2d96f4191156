// Finds a message box by its caption, reads its text and presses OK, as a user would.
#include "support/message_box_win.h"

#include <windows.h>

namespace {

constexpr int MESSAGE_TEXT_SIZE = 1024;
// The first window of a test process also starts Wine's desktop process, which on a busy machine
// takes seconds; a box that never comes leaves its caller hanging, so the deadline stays well
// below the tests' time limit.
constexpr ULONGLONG LOOK_DEADLINE_MS = 30000;
constexpr DWORD LOOK_INTERVAL_MS = 10;

// The box's message is its first static control with text.
BOOL CALLBACK CopyMessageText(HWND child, LPARAM out) {
  char className[32];
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0 || GetWindowTextLengthA(child) == 0)
    return TRUE;
  GetWindowTextA(child, reinterpret_cast<char*>(out), MESSAGE_TEXT_SIZE);
  return FALSE;
}

} // namespace

std::string DismissBox(const char* caption) {
  for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < LOOK_DEADLINE_MS;) {
    if (HWND box = FindWindowA("#32770", caption)) {
      char text[MESSAGE_TEXT_SIZE] = {};
      EnumChildWindows(box, CopyMessageText, reinterpret_cast<LPARAM>(text));
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return text;
    }
    Sleep(LOOK_INTERVAL_MS);
  }
  return "";
}
