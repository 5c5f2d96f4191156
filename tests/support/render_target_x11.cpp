// The X11 render target: a shown, undecorated window on $DISPLAY with the program's own choice of
// visual, drawn through GLX as the X11 program draws; frames are read back from the window as
// shown, as a screenshot would take them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <GL/gl.h>

#include <cstdlib>

#include "gl/gl_context_x11.h"
#include "render_target.h"

namespace {

X11Surface surface;

void WaitForMap(Display* display, Window window) {
  XEvent event;
  do {
    XWindowEvent(display, window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
}

} // namespace

RenderTarget::RenderTarget(int32_t width, int32_t height) : width(width), height(height) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return;
  }
  const int screen = DefaultScreen(display);
  XVisualInfo* visual = ChooseGLVisual(display, screen);
  if (visual == nullptr) {
    XCloseDisplay(display);
    return;
  }
  XSetWindowAttributes attributes = {};
  attributes.colormap =
      XCreateColormap(display, RootWindow(display, screen), visual->visual, AllocNone);
  attributes.override_redirect = True;
  attributes.event_mask = StructureNotifyMask;
  const ::Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                    CWColormap | CWOverrideRedirect | CWEventMask, &attributes);
  XFree(visual);
  XMapRaised(display, window);
  WaitForMap(display, window);
  surface = X11Surface{display, window, true};
  window_ = &surface;
  dc_ = &surface;
}

RenderTarget::~RenderTarget() {
  if (surface.display != nullptr) {
    XDestroyWindow(surface.display, surface.window);
    XCloseDisplay(surface.display);
  }
  surface = X11Surface{};
}

std::vector<uint8_t> RenderTarget::ReadFrame() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  if (surface.display == nullptr) {
    return pixels;
  }
  // The swap must have reached the window before it is read.
  glFinish();
  XImage* image = XGetImage(surface.display, surface.window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return pixels;
  }
  for (int32_t y = 0; y < height; ++y) {
    // GL's order: bottom row first.
    uint8_t* row = &pixels[static_cast<size_t>(height - 1 - y) * width * 4];
    for (int32_t x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      row[x * 4] = static_cast<uint8_t>((pixel & image->red_mask) >> 16);
      row[x * 4 + 1] = static_cast<uint8_t>((pixel & image->green_mask) >> 8);
      row[x * 4 + 2] = static_cast<uint8_t>(pixel & image->blue_mask);
      row[x * 4 + 3] = 255;
    }
  }
  XDestroyImage(image);
  return pixels;
}

// GLX on Mesa's llvmpipe is the driver that Wine's WGL hands the Windows build to, so the frames
// are held to the Windows build's references.
const char* RenderTarget::ReferenceSet() {
  return "wgl";
}
