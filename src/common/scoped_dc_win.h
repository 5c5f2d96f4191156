// A window's device context (from GetDC or GetWindowDC), released when it goes.
#pragma once

#include <windows.h>

class ScopedWindowDC {
public:
  ScopedWindowDC(HWND window, HDC dc) : window_(window), dc_(dc) {}
  ~ScopedWindowDC() {
    if (dc_ != nullptr)
      ReleaseDC(window_, dc_);
  }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;

  HDC Get() const { return dc_; }

private:
  HWND window_;
  HDC dc_;
};
