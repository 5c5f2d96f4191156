// A window's device context (from GetDC or GetWindowDC), released when it goes.
#pragma once

#include <windows.h>

#include "common/scoped_handle.h"

struct WindowDCCloser {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  void operator()(HDC dc) const { ReleaseDC(window, dc); }
  HWND window;
};
using ScopedWindowDC = ScopedHandle<WindowDCCloser>;
