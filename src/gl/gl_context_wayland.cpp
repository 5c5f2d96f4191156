// The EGL side of the rendering context on Wayland: fixed-function desktop OpenGL (a compatibility
// context) through EGL's Wayland platform, one context for every output's window surface.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "gl/gl_context.h"
#include "gl/gl_context_wayland.h"

namespace {

constexpr EGLint WANTED_CHANNEL_BITS = 8;

bool ShowError(const char* message) {
  std::fprintf(stderr, "meniscus-wayland: %s\n", message);
  return false;
}

EGLint Attribute(EGLDisplay display, EGLConfig config, EGLint attribute) {
  EGLint value = 0;
  return eglGetConfigAttrib(display, config, attribute, &value) ? value : 0;
}

// Mesa lists its 10-bit configs first, and one with alpha would let the desktop show through
// wherever a frame leaves alpha below one: take 8 bits of red, green and blue, no alpha if there
// is such a config, and the deepest depth buffer; the first of equals.
EGLConfig ChooseConfig(EGLDisplay display) {
  const EGLint wanted[] = {
      EGL_SURFACE_TYPE, EGL_WINDOW_BIT,      EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
      EGL_RED_SIZE,     WANTED_CHANNEL_BITS, EGL_GREEN_SIZE,      WANTED_CHANNEL_BITS,
      EGL_BLUE_SIZE,    WANTED_CHANNEL_BITS, EGL_DEPTH_SIZE,      1,
      EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count < 1) {
    return nullptr;
  }
  std::vector<EGLConfig> configs(static_cast<size_t>(count));
  if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) {
    return nullptr;
  }
  EGLConfig best = nullptr;
  int64_t bestScore = -1;
  for (EGLint k = 0; k < count; ++k) {
    EGLConfig config = configs[static_cast<size_t>(k)];
    if (Attribute(display, config, EGL_RED_SIZE) != WANTED_CHANNEL_BITS ||
        Attribute(display, config, EGL_GREEN_SIZE) != WANTED_CHANNEL_BITS ||
        Attribute(display, config, EGL_BLUE_SIZE) != WANTED_CHANNEL_BITS) {
      continue;
    }
    const bool opaque = Attribute(display, config, EGL_ALPHA_SIZE) == 0;
    const int64_t score = (opaque ? 1000 : 0) + Attribute(display, config, EGL_DEPTH_SIZE);
    if (score > bestScore) {
      best = config;
      bestScore = score;
    }
  }
  return best;
}

EglTarget* TargetOf(void* handle) {
  return static_cast<EglTarget*>(handle);
}

} // namespace

EglConnection::~EglConnection() {
  if (display != EGL_NO_DISPLAY) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) {
      eglDestroyContext(display, context);
    }
    eglTerminate(display);
  }
}

bool EglConnection::Open(wl_display* connection) {
  display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, connection, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    display = EGL_NO_DISPLAY;
    return ShowError("EGL cannot be initialised on the Wayland connection.");
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    return ShowError("EGL offers no desktop OpenGL.");
  }
  config = ChooseConfig(display);
  if (config == nullptr) {
    return ShowError("EGL offers no 8-bit RGB config with a depth buffer for windows.");
  }
  return true;
}

EglTarget::~EglTarget() {
  if (surface_ != EGL_NO_SURFACE) {
    // A surface that is current is destroyed only once it is no longer current.
    if (eglGetCurrentSurface(EGL_DRAW) == surface_) {
      eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context);
    }
    eglDestroySurface(egl_->display, surface_);
  }
  if (window_ != nullptr) {
    wl_egl_window_destroy(window_);
  }
}

bool EglTarget::Create(wl_surface* surface, int32_t width, int32_t height) {
  window_ = wl_egl_window_create(surface, width, height);
  if (window_ == nullptr) {
    return ShowError("wl_egl_window_create() failed.");
  }
  surface_ = eglCreateWindowSurface(egl_->display, egl_->config,
                                    reinterpret_cast<EGLNativeWindowType>(window_), nullptr);
  if (surface_ == EGL_NO_SURFACE) {
    return ShowError("eglCreateWindowSurface() failed.");
  }
  width_ = width;
  height_ = height;
  return true;
}

void EglTarget::Resize(int32_t width, int32_t height) {
  if (window_ != nullptr && (width != width_ || height != height_)) {
    wl_egl_window_resize(window_, width, height, 0, 0);
    width_ = width;
    height_ = height;
  }
}

bool EglTarget::MakeCurrent() {
  if (!eglMakeCurrent(egl_->display, surface_, surface_, egl_->context)) {
    return false;
  }
  if (surface_ != EGL_NO_SURFACE && !swapIntervalSet_) {
    eglSwapInterval(egl_->display, 0);
    swapIntervalSet_ = true;
  }
  return true;
}

bool SetUpGLContext(NativeDC dc, NativeGLContext* context, int32_t* pixelFormatIndex) {
  EglTarget* target = TargetOf(dc);
  if (target == nullptr || target->Egl()->display == EGL_NO_DISPLAY) {
    return ShowError("there is no surface to draw into.");
  }
  EglConnection* egl = target->Egl();
  if (egl->context == EGL_NO_CONTEXT) {
    egl->context = eglCreateContext(egl->display, egl->config, EGL_NO_CONTEXT, nullptr);
    if (egl->context == EGL_NO_CONTEXT) {
      return ShowError("eglCreateContext() failed.");
    }
  }
  if (!target->MakeCurrent()) {
    return ShowError("eglMakeCurrent() failed.");
  }
  if (pixelFormatIndex != nullptr) {
    *pixelFormatIndex = Attribute(egl->display, egl->config, EGL_CONFIG_ID);
  }
  *context = egl->context;
  return true;
}

void ReleaseGLContext(NativeDC dc, NativeGLContext context) {
  EglTarget* target = TargetOf(dc);
  if (target == nullptr || context == nullptr) {
    return;
  }
  EglConnection* egl = target->Egl();
  eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(egl->display, static_cast<EGLContext>(context));
  if (egl->context == context) {
    egl->context = EGL_NO_CONTEXT;
  }
}

void* GLFunctionAddress(const char* name) {
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void PresentFrame(NativeDC dc) {
  EglTarget* target = TargetOf(dc);
  if (target->Surface() == EGL_NO_SURFACE) {
    glFlush();
    return;
  }
  eglSwapBuffers(target->Egl()->display, target->Surface());
}

void DrawableSize(NativeWindow window, NativeDC dc, int32_t* width, int32_t* height) {
  const EglTarget* target = TargetOf(dc != nullptr ? dc : window);
  *width = target != nullptr ? target->Width() : 0;
  *height = target != nullptr ? target->Height() : 0;
}

bool ReadDriverStrings(NativeWindow, std::string* vendor, std::string* renderer,
                       std::string* version) {
  wl_display* connection = wl_display_connect(nullptr);
  if (connection == nullptr) {
    return false;
  }
  bool read = false;
  {
    EglConnection egl;
    EglTarget surfaceless(&egl);
    NativeGLContext context = nullptr;
    if (egl.Open(connection) && SetUpGLContext(&surfaceless, &context, nullptr)) {
      const auto text = [](GLenum name) {
        return reinterpret_cast<const char*>(glGetString(name));
      };
      if (text(GL_VENDOR) != nullptr && text(GL_RENDERER) != nullptr &&
          text(GL_VERSION) != nullptr) {
        *vendor = text(GL_VENDOR);
        *renderer = text(GL_RENDERER);
        *version = text(GL_VERSION);
        read = true;
      }
      ReleaseGLContext(&surfaceless, context);
    }
  }
  wl_display_disconnect(connection);
  return read;
}
