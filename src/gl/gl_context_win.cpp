// The WGL side of the rendering context: the pixel format chosen by the program's own scores,
// the context on the saver window's device context, and the buffer swap.
#include <windows.h>

#include "gl/gl_context.h"

namespace {

constexpr UINT DESCRIPTOR_SIZE = sizeof(PIXELFORMATDESCRIPTOR);
static_assert(DESCRIPTOR_SIZE == 40, "the pixel-format descriptor is 40 bytes");
constexpr DWORD FALLBACK_FLAGS =
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_ACCELERATED;

bool ShowError(const char* message) {
  MessageBoxA(nullptr, message, "Error", MB_OK);
  return false;
}

PixelFormatTraits TraitsOf(const PIXELFORMATDESCRIPTOR& descriptor) {
  PixelFormatTraits traits;
  traits.flags = descriptor.dwFlags;
  traits.pixelType = descriptor.iPixelType;
  traits.colorBits = descriptor.cColorBits;
  traits.depthBits = descriptor.cDepthBits;
  return traits;
}

// The best-scoring format of the device context, 0 when none qualified.
int32_t BestPixelFormat(HDC dc) {
  PixelFormatChoice choice;
  PIXELFORMATDESCRIPTOR descriptor;
  for (int32_t index = 1; DescribePixelFormat(dc, index, DESCRIPTOR_SIZE, &descriptor) != 0;
       ++index) {
    choice.Consider(index, TraitsOf(descriptor));
  }
  return choice.bestIndex;
}

PIXELFORMATDESCRIPTOR FallbackDescriptor() {
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = DESCRIPTOR_SIZE;
  descriptor.nVersion = 1;
  descriptor.dwFlags = FALLBACK_FLAGS;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 32;
  descriptor.iLayerType = PFD_MAIN_PLANE;
  return descriptor;
}

} // namespace

bool SetUpGLContext(NativeDC nativeDC, NativeGLContext* context, int32_t* pixelFormatIndex) {
  HDC dc = static_cast<HDC>(nativeDC);
  PIXELFORMATDESCRIPTOR descriptor = {};
  int32_t index = BestPixelFormat(dc);
  if (index != 0) {
    if (DescribePixelFormat(dc, index, DESCRIPTOR_SIZE, &descriptor) == 0) {
      return ShowError("DescribePixelFormat() failed.");
    }
  } else {
    descriptor = FallbackDescriptor();
    index = ChoosePixelFormat(dc, &descriptor);
    if (index == 0) {
      return ShowError("ChoosePixelFormat() failed.");
    }
  }
  if (!SetPixelFormat(dc, index, &descriptor)) {
    return ShowError("SetPixelFormat() failed.");
  }
  if (pixelFormatIndex != nullptr) {
    *pixelFormatIndex = index;
  }
  // A null context is stored and made current like any other; drawing then does nothing.
  HGLRC created = wglCreateContext(dc);
  *context = created;
  wglMakeCurrent(dc, created);
  return true;
}

void ReleaseGLContext(NativeDC dc, NativeGLContext context) {
  wglMakeCurrent(static_cast<HDC>(dc), nullptr);
  if (context != nullptr) {
    wglDeleteContext(static_cast<HGLRC>(context));
  }
}

void* GLFunctionAddress(const char* name) {
  return reinterpret_cast<void*>(wglGetProcAddress(name));
}

void PresentFrame(NativeDC dc) {
  SwapBuffers(static_cast<HDC>(dc));
}

void DrawableSize(NativeWindow window, NativeDC, int32_t* width, int32_t* height) {
  RECT client = {};
  if (!GetClientRect(static_cast<HWND>(window), &client)) {
    client = RECT{};
  }
  *width = client.right - client.left;
  *height = client.bottom - client.top;
}
