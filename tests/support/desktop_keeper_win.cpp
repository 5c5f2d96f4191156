// Keeps the Wine desktop of a prefix open while a test run uses it: Wine starts its desktop
// process with the first program that needs one and ends it some twenty seconds after the last
// such program. Started by a test program, that process holds the program's output open until it
// ends, so every test that ran alone waited for it. Started first and kept running by this
// program, with no output of its own, the desktop stays for the whole run. Ends when killed.
#include <windows.h>

int main() {
  // A hidden window of its own keeps this program on the desktop.
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr)
    return 1;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0)
    DispatchMessageA(&message);
  return 0;
}
