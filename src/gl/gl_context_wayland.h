// The drawing targets of the Wayland program: one EGL display and one context on the
// compositor's connection, shared by a window surface per output, passed through the portable
// code as its NativeWindow and NativeDC.
#pragma once

#include <EGL/egl.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdint>

// The EGL display of a Wayland connection, with the config every output's surface is made with.
// The context is made by SetUpGLContext on the first surface and kept here, so that any surface
// can be made current with it.
class EglConnection {
public:
  EglConnection() = default;
  ~EglConnection();
  EglConnection(const EglConnection&) = delete;
  EglConnection& operator=(const EglConnection&) = delete;

  // Initialises EGL on the connection for desktop OpenGL and chooses an opaque 8-bit RGB config
  // with the deepest depth buffer. False, with a message on standard error, when EGL or such a
  // config is missing.
  [[nodiscard]] bool Open(wl_display* connection);

  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
  EGLContext context = EGL_NO_CONTEXT;
};

// One output's drawable: a wl_egl_window on its wl_surface and the EGL window surface on it. A
// target made without a wl_surface is surfaceless: it can hold the context current but shows
// nothing.
class EglTarget {
public:
  explicit EglTarget(EglConnection* egl) : egl_(egl) {}
  ~EglTarget();
  EglTarget(const EglTarget&) = delete;
  EglTarget& operator=(const EglTarget&) = delete;

  // Makes the window surface of width x height pixels on surface. False with a message.
  [[nodiscard]] bool Create(wl_surface* surface, int32_t width, int32_t height);
  void Resize(int32_t width, int32_t height);
  // Makes the connection's context current on this target (no swap interval: the compositor's
  // frame callbacks pace each output). False when EGL refuses.
  bool MakeCurrent();

  EglConnection* Egl() const { return egl_; }
  EGLSurface Surface() const { return surface_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

private:
  EglConnection* egl_;
  wl_egl_window* window_ = nullptr;
  EGLSurface surface_ = EGL_NO_SURFACE;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool swapIntervalSet_ = false;
};
