// The report's sources where there is no Win32: physical memory from sysconf, the OpenGL strings
// of a small off-screen context, and no clipboard.
#include <unistd.h>

#include <GL/gl.h>

#include <vector>

#include "gl/gl_context.h"
#include "sysinfo/system_report.h"

namespace {

constexpr int32_t SURFACE_SIDE = 4;

const char* GLText(GLenum name) {
  return reinterpret_cast<const char*>(glGetString(name));
}

} // namespace

uint64_t TotalPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) {
    return 0;
  }
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

// There is no window system binding here; the window is not used.
std::string DescribeOpenGL(NativeWindow) {
  std::vector<uint8_t> pixels(SURFACE_SIDE * SURFACE_SIDE * 4);
  OffscreenSurface surface;
  surface.width = SURFACE_SIDE;
  surface.height = SURFACE_SIDE;
  surface.pixels = pixels.data();
  NativeGLContext context = nullptr;
  if (!SetUpGLContext(&surface, &context, nullptr)) {
    return OpenGLLines(nullptr, nullptr, nullptr);
  }
  std::string lines = OpenGLLines(GLText(GL_VENDOR), GLText(GL_RENDERER), GLText(GL_VERSION));
  ReleaseGLContext(&surface, context);
  return lines;
}

HResult CopyTextToClipboard(const char* text) {
  return text == nullptr ? HR_POINTER : HR_NOTIMPL;
}
