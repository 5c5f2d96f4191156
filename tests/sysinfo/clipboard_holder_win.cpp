// A helper process for the clipboard tests: opens the clipboard for a window of its own, as
// programs do, signals the first named event, and keeps the clipboard open until the second one
// is signalled (or ten seconds pass).
#include <windows.h>

namespace {

constexpr DWORD HOLD_LIMIT_MS = 10000;

int Hold(const char* heldEventName, const char* releaseEventName) {
  HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, heldEventName);
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, releaseEventName);
  HWND window = CreateWindowA("STATIC", "clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  int exitCode = 2;
  if (held != nullptr && release != nullptr && window != nullptr && OpenClipboard(window)) {
    SetEvent(held);
    exitCode = WaitForSingleObject(release, HOLD_LIMIT_MS) == WAIT_OBJECT_0 ? 0 : 3;
    CloseClipboard();
  }
  if (window != nullptr) {
    DestroyWindow(window);
  }
  if (held != nullptr) {
    CloseHandle(held);
  }
  if (release != nullptr) {
    CloseHandle(release);
  }
  return exitCode;
}

} // namespace

int main(int argc, char** argv) {
  return argc == 3 ? Hold(argv[1], argv[2]) : 1;
}
