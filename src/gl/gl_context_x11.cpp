// The GLX side of the rendering context: a direct context on the visual of the window it draws
// into (which may belong to another program, such as XScreenSaver's saver window), the buffer
// swap, and a context of its own for reading the driver's strings.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "gl/gl_context.h"
#include "gl/gl_context_x11.h"

namespace {

constexpr int QUERY_WINDOW_SIDE = 4;

bool ShowError(const char* message) {
  std::fprintf(stderr, "meniscus: %s\n", message);
  return false;
}

int Config(Display* display, XVisualInfo* visual, int attribute) {
  int value = 0;
  return glXGetConfig(display, visual, attribute, &value) == 0 ? value : 0;
}

PixelFormatTraits TraitsOf(Display* display, XVisualInfo* visual) {
  PixelFormatTraits traits;
  if (Config(display, visual, GLX_USE_GL) == 0 || Config(display, visual, GLX_LEVEL) != 0) {
    return traits;
  }
  traits.flags = PIXEL_DRAW_TO_WINDOW | PIXEL_SUPPORT_OPENGL;
  if (Config(display, visual, GLX_DOUBLEBUFFER) != 0) {
    traits.flags |= PIXEL_DOUBLEBUFFER;
  }
  traits.pixelType =
      Config(display, visual, GLX_RGBA) != 0 ? PIXEL_TYPE_RGBA : PIXEL_TYPE_COLOR_INDEX;
  traits.colorBits = Config(display, visual, GLX_RED_SIZE) +
                     Config(display, visual, GLX_GREEN_SIZE) +
                     Config(display, visual, GLX_BLUE_SIZE);
  traits.depthBits = Config(display, visual, GLX_DEPTH_SIZE);
  return traits;
}

// The visual of an existing window, as GLX describes it.
XVisualInfo* VisualOfWindow(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr) {
    return nullptr;
  }
  XVisualInfo wanted = {};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  wanted.screen = XScreenNumberOfScreen(attributes.screen);
  int count = 0;
  return XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
}

} // namespace

// Mesa's software GLX (the drisw loader of llvmpipe and softpipe) asks XGetGeometry for the size
// of the window it draws into before each frame and uses the answer without looking at the
// status. Once the window has been destroyed by its owner (the daemon, or whoever passed
// -window-id) the request fails and the size is whatever the driver's stack held: the driver then
// sizes its back buffer from that and writes past the heap blocks it allocated. This definition,
// exported from the program (see the link options of meniscus_gl_glx), comes before libX11's in
// the lookup of every library the driver loads: a failed request answers a 0 x 0 drawable, which
// the driver draws nothing into, until the loop sees the DestroyNotify and ends.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y,
                               unsigned* width, unsigned* height, unsigned* border,
                               unsigned* depth) {
  using GeometryFunction = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*,
                                      unsigned*, unsigned*);
  static const auto libraryGeometry =
      reinterpret_cast<GeometryFunction>(dlsym(RTLD_NEXT, "XGetGeometry"));
  *root = None;
  *x = 0;
  *y = 0;
  *width = 0;
  *height = 0;
  *border = 0;
  *depth = 0;
  return libraryGeometry(display, drawable, root, x, y, width, height, border, depth);
}

XVisualInfo* ChooseGLVisual(Display* display, int screen, const VisualWish& wish) {
  XVisualInfo wanted = {};
  wanted.screen = screen;
  long mask = VisualScreenMask;
  if (wish.visualClass >= 0) {
    wanted.c_class = wish.visualClass;
    mask |= VisualClassMask;
  }
  if (wish.id != 0) {
    wanted.visualid = wish.id;
    mask |= VisualIDMask;
  }
  int count = 0;
  XVisualInfo* visuals = XGetVisualInfo(display, mask, &wanted, &count);
  if (visuals == nullptr) {
    return nullptr;
  }
  PixelFormatChoice choice;
  for (int k = 0; k < count; ++k) {
    choice.Consider(k + 1, TraitsOf(display, &visuals[k]));
  }
  XVisualInfo* chosen = nullptr;
  if (choice.bestIndex != 0) {
    int one = 0;
    wanted.visualid = visuals[choice.bestIndex - 1].visualid;
    chosen = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &one);
  }
  XFree(visuals);
  return chosen;
}

bool SetUpGLContext(NativeDC dc, NativeGLContext* context, int32_t* pixelFormatIndex) {
  auto* surface = static_cast<X11Surface*>(dc);
  if (surface == nullptr || surface->display == nullptr || surface->window == 0) {
    return ShowError("there is no window to draw into.");
  }
  XVisualInfo* visual = VisualOfWindow(surface->display, surface->window);
  if (visual == nullptr) {
    return ShowError("the window's visual cannot be read.");
  }
  const PixelFormatTraits traits = TraitsOf(surface->display, visual);
  if ((traits.flags & PIXEL_SUPPORT_OPENGL) == 0 || traits.pixelType != PIXEL_TYPE_RGBA) {
    XFree(visual);
    return ShowError("OpenGL cannot draw into the window's visual.");
  }
  GLXContext created = glXCreateContext(surface->display, visual, nullptr, True);
  const VisualID id = visual->visualid;
  XFree(visual);
  if (created == nullptr) {
    return ShowError("glXCreateContext() failed.");
  }
  if (!glXMakeCurrent(surface->display, surface->window, created)) {
    glXDestroyContext(surface->display, created);
    return ShowError("glXMakeCurrent() failed.");
  }
  surface->doubleBuffered = (traits.flags & PIXEL_DOUBLEBUFFER) != 0;
  if (pixelFormatIndex != nullptr) {
    *pixelFormatIndex = static_cast<int32_t>(id);
  }
  *context = created;
  return true;
}

void ReleaseGLContext(NativeDC dc, NativeGLContext context) {
  auto* surface = static_cast<X11Surface*>(dc);
  if (surface == nullptr || surface->display == nullptr) {
    return;
  }
  glXMakeCurrent(surface->display, None, nullptr);
  if (context != nullptr) {
    glXDestroyContext(surface->display, static_cast<GLXContext>(context));
  }
}

void* GLFunctionAddress(const char* name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

bool SetSwapIntervalOne(X11Surface* surface) {
  const char* extensions =
      glXQueryExtensionsString(surface->display, DefaultScreen(surface->display));
  const std::string offered = extensions != nullptr ? extensions : "";
  const auto has = [&](const char* name) {
    return (" " + offered + " ").find(std::string(" ") + name + " ") != std::string::npos;
  };
  if (has("GLX_EXT_swap_control")) {
    using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
    const auto setInterval =
        reinterpret_cast<SwapIntervalExt>(GLFunctionAddress("glXSwapIntervalEXT"));
    if (setInterval != nullptr) {
      setInterval(surface->display, surface->window, 1);
      return true;
    }
  }
  if (has("GLX_MESA_swap_control")) {
    using SwapIntervalMesa = int (*)(unsigned);
    const auto setInterval =
        reinterpret_cast<SwapIntervalMesa>(GLFunctionAddress("glXSwapIntervalMESA"));
    return setInterval != nullptr && setInterval(1) == 0;
  }
  return false;
}

void PresentFrame(NativeDC dc) {
  auto* surface = static_cast<X11Surface*>(dc);
  if (surface->doubleBuffered) {
    glXSwapBuffers(surface->display, surface->window);
  } else {
    glFlush();
  }
}

void DrawableSize(NativeWindow window, NativeDC, int32_t* width, int32_t* height) {
  const auto* surface = static_cast<const X11Surface*>(window);
  XWindowAttributes attributes;
  if (surface == nullptr || surface->display == nullptr ||
      XGetWindowAttributes(surface->display, surface->window, &attributes) == 0) {
    *width = 0;
    *height = 0;
    return;
  }
  *width = attributes.width;
  *height = attributes.height;
}

bool ReadDriverStrings(NativeWindow, std::string* vendor, std::string* renderer,
                       std::string* version) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  bool read = false;
  const int screen = DefaultScreen(display);
  if (XVisualInfo* visual = ChooseGLVisual(display, screen)) {
    XSetWindowAttributes attributes = {};
    attributes.colormap =
        XCreateColormap(display, RootWindow(display, screen), visual->visual, AllocNone);
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0,
                                        QUERY_WINDOW_SIDE, QUERY_WINDOW_SIDE, 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap, &attributes);
    X11Surface surface{display, window, true};
    NativeGLContext context = nullptr;
    // SetUpGLContext reads the window's visual: the one just chosen.
    if (SetUpGLContext(&surface, &context, nullptr)) {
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
      ReleaseGLContext(&surface, context);
    }
    XDestroyWindow(display, window);
    XFreeColormap(display, attributes.colormap);
    XFree(visual);
  }
  XCloseDisplay(display);
  return read;
}
