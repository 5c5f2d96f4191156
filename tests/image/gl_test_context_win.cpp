// The texture tests' context on Windows: a hidden window of its own with a WGL context.
#include <windows.h>

#include "image/gl_test_context.h"

namespace {

constexpr char WINDOW_CLASS[] = "MeniscusTextureTestWindow";

class WGLTestContext : public GLTestContext {
public:
  WGLTestContext() {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&windowClass);
    window_ = CreateWindowA(WINDOW_CLASS, "", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                            windowClass.hInstance, nullptr);
    if (window_ == nullptr)
      return;
    dc_ = GetDC(window_);
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cDepthBits = 16;
    const int index = ChoosePixelFormat(dc_, &format);
    if (index == 0 || !SetPixelFormat(dc_, index, &format))
      return;
    context_ = wglCreateContext(dc_);
    if (context_ != nullptr && !wglMakeCurrent(dc_, context_)) {
      wglDeleteContext(context_);
      context_ = nullptr;
    }
  }
  ~WGLTestContext() override {
    if (context_ != nullptr) {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(context_);
    }
    if (dc_ != nullptr)
      ReleaseDC(window_, dc_);
    if (window_ != nullptr)
      DestroyWindow(window_);
  }
  bool Ready() const { return context_ != nullptr; }

private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
};

} // namespace

std::unique_ptr<GLTestContext> MakeGLTestContext() {
  auto context = std::make_unique<WGLTestContext>();
  if (!context->Ready())
    return nullptr;
  return context;
}
