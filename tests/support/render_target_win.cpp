// The windowed render target: a borderless, shown window whose device context gets the WGL
// context; frames are read back from the window as shown.
#include <windows.h>

#include <GL/gl.h>

#include "support/render_target.h"

namespace {

constexpr char CLASS_NAME[] = "MeniscusRenderTest";

void RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = CLASS_NAME;
    return RegisterClassA(&windowClass) != 0;
  }();
  (void)registered;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageA(&message);
  }
}

} // namespace

RenderTarget::RenderTarget(int32_t width, int32_t height) : width(width), height(height) {
  RegisterClassOnce();
  // Shown without taking the activation: a full-screen saver that another test runs meanwhile
  // closes when it loses it.
  HWND window =
      CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, CLASS_NAME, "render test", WS_POPUP, 0, 0,
                      width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window != nullptr)
    ShowWindow(window, SW_SHOWNOACTIVATE);
  PumpMessages();
  window_ = window;
  dc_ = window != nullptr ? GetDC(window) : nullptr;
}

RenderTarget::~RenderTarget() {
  if (window_ != nullptr) {
    ReleaseDC(static_cast<HWND>(window_), static_cast<HDC>(dc_));
    DestroyWindow(static_cast<HWND>(window_));
    PumpMessages();
  }
}

// What the window shows, taken through GDI as a screenshot would be.
std::vector<uint8_t> RenderTarget::ReadFrame() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height; // bottom row first, as GL reads
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The swap must have reached the window before it is read.
  glFinish();
  void* bits = nullptr;
  HDC memoryDC = CreateCompatibleDC(static_cast<HDC>(dc_));
  HBITMAP bitmap = CreateDIBSection(memoryDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) {
    HGDIOBJ previous = SelectObject(memoryDC, bitmap);
    BitBlt(memoryDC, 0, 0, width, height, static_cast<HDC>(dc_), 0, 0, SRCCOPY);
    GdiFlush();
    const auto* bgra = static_cast<const uint8_t*>(bits);
    for (size_t k = 0; k < pixels.size(); k += 4) {
      pixels[k] = bgra[k + 2];
      pixels[k + 1] = bgra[k + 1];
      pixels[k + 2] = bgra[k];
      pixels[k + 3] = 255;
    }
    SelectObject(memoryDC, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memoryDC);
  return pixels;
}

const char* RenderTarget::ReferenceSet() {
  return "wgl";
}
