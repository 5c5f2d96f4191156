// Helpers of the Windows shell tests: dispatching waiting messages, and answering message boxes
// from a second thread.
#pragma once

#include <windows.h>

#include <string>

// Dispatches every message waiting for this thread; true when WM_QUIT was among them.
inline bool PumpMessages() {
  bool quit = false;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return quit;
}

// The text and caption of a message box that was answered.
struct AnsweredBox {
  std::string caption;
  std::string text;
};

// Waits up to five seconds for a message box of this process with that caption, presses its
// OK button and returns what it said; empty when none came.
inline AnsweredBox AnswerBox(const char* caption) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    HWND box = FindWindowA("#32770", caption);
    DWORD process = 0;
    if (box)
      GetWindowThreadProcessId(box, &process);
    if (box && process == GetCurrentProcessId()) {
      AnsweredBox answered{caption, ""};
      char text[1024] = {};
      if (HWND stat = GetDlgItem(box, 0xFFFF))
        GetWindowTextA(stat, text, sizeof text);
      answered.text = text;
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      // Wait for it to go, so that the next search does not find it again.
      for (int wait = 0; wait < 200 && IsWindow(box); ++wait)
        Sleep(10);
      return answered;
    }
    Sleep(10);
  }
  return {};
}
