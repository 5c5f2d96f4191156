// The off-screen side of the rendering context: an OSMesa context drawing into the caller's
// OffscreenSurface, so the renderer runs and is tested without a display.
#include <GL/osmesa.h>

#include <cstdio>
#include <vector>

#include "gl/gl_context.h"

namespace {

constexpr GLint DEPTH_BITS = 24;
constexpr int32_t QUERY_SURFACE_SIDE = 4;

bool ShowError(const char* message) {
  std::fprintf(stderr, "Error: %s\n", message);
  return false;
}

} // namespace

bool SetUpGLContext(NativeDC dc, NativeGLContext* context, int32_t* pixelFormatIndex) {
  auto* surface = static_cast<OffscreenSurface*>(dc);
  if (surface == nullptr || surface->pixels == nullptr || surface->width < 1 ||
      surface->height < 1) {
    return ShowError("SetPixelFormat() failed.");
  }
  OSMesaContext created = OSMesaCreateContextExt(OSMESA_RGBA, DEPTH_BITS, 0, 0, nullptr);
  if (created == nullptr) {
    return ShowError("ChoosePixelFormat() failed.");
  }
  if (!OSMesaMakeCurrent(created, surface->pixels, GL_UNSIGNED_BYTE, surface->width,
                         surface->height)) {
    OSMesaDestroyContext(created);
    return ShowError("SetPixelFormat() failed.");
  }
  if (pixelFormatIndex != nullptr) {
    *pixelFormatIndex = 1;
  }
  *context = created;
  return true;
}

void ReleaseGLContext(NativeDC, NativeGLContext context) {
  if (context != nullptr) {
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    OSMesaDestroyContext(static_cast<OSMesaContext>(context));
  }
}

void* GLFunctionAddress(const char* name) {
  return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
}

void PresentFrame(NativeDC) {
  glFinish();
}

// Without a window system the window, too, is the surface.
void DrawableSize(NativeWindow window, NativeDC dc, int32_t* width, int32_t* height) {
  const auto* surface = static_cast<const OffscreenSurface*>(dc != nullptr ? dc : window);
  *width = surface != nullptr ? surface->width : 0;
  *height = surface != nullptr ? surface->height : 0;
}

bool ReadDriverStrings(NativeWindow, std::string* vendor, std::string* renderer,
                       std::string* version) {
  std::vector<uint8_t> pixels(QUERY_SURFACE_SIDE * QUERY_SURFACE_SIDE * 4);
  OffscreenSurface surface{QUERY_SURFACE_SIDE, QUERY_SURFACE_SIDE, pixels.data()};
  NativeGLContext context = nullptr;
  if (!SetUpGLContext(&surface, &context, nullptr)) {
    return false;
  }
  const auto text = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
  const bool read =
      text(GL_VENDOR) != nullptr && text(GL_RENDERER) != nullptr && text(GL_VERSION) != nullptr;
  if (read) {
    *vendor = text(GL_VENDOR);
    *renderer = text(GL_RENDERER);
    *version = text(GL_VERSION);
  }
  ReleaseGLContext(&surface, context);
  return read;
}
