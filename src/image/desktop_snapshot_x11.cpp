// The desktop snapshot on X11, taken only where the user lets XScreenSaver's hacks show the
// desktop ("Grab desktop images"). While the daemon runs a hack, its saver window covers the
// desktop, so the daemon's own screenshot (a pixmap named by the _SCREENSAVER_SCREENSHOT property
// of the saver window) is the picture of the desktop; without one, the root window is read before
// the program shows a window. Either is sampled into the power-of-two RGB layout, bottom row
// first, as the Windows stretch does.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <X11/Xresource.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "image/desktop_snapshot.h"
#include "image/desktop_snapshot_x11.h"
#include "image/grab_setting.h"

namespace {

constexpr const char* SCREENSHOT_PROPERTY = "_SCREENSAVER_SCREENSHOT";
constexpr const char* GRAB_SETTING = "grabDesktopImages";
// Where Debian installs the daemon's defaults, which say False.
constexpr const char* APP_DEFAULTS_FILE = "/etc/X11/app-defaults/XScreenSaver";

Window snapshotSource = 0;
bool requestFailed = false;

int NoteError(Display*, XErrorEvent*) {
  requestFailed = true;
  return 0;
}

// Routes the X errors of this connection's requests to a flag while it lives: a saved pixmap may
// already be gone.
class ScopedErrorTrap {
public:
  ScopedErrorTrap() : previous_(XSetErrorHandler(NoteError)) { requestFailed = false; }
  ~ScopedErrorTrap() { XSetErrorHandler(previous_); }
  ScopedErrorTrap(const ScopedErrorTrap&) = delete;
  ScopedErrorTrap& operator=(const ScopedErrorTrap&) = delete;

private:
  XErrorHandler previous_;
};

Pixmap SavedScreenshot(Display* display, Window window) {
  const Atom property = XInternAtom(display, SCREENSHOT_PROPERTY, True);
  if (property == None || window == 0) {
    return None;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  Pixmap pixmap = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                         &remaining, &data) == Success &&
      type == XA_PIXMAP && format == 32 && count == 1 && data != nullptr) {
    // Format-32 properties come back as longs.
    pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) {
    XFree(data);
  }
  return pixmap;
}

// The whole of a drawable as an image, or null.
XImage* ReadDrawable(Display* display, Drawable drawable) {
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  requestFailed = false;
  if (XGetGeometry(display, drawable, &root, &x, &y, &width, &height, &border, &depth) == 0 ||
      requestFailed || width == 0 || height == 0) {
    return nullptr;
  }
  XImage* image = XGetImage(display, drawable, 0, 0, width, height, AllPlanes, ZPixmap);
  XSync(display, False);
  if (requestFailed && image != nullptr) {
    XDestroyImage(image);
    return nullptr;
  }
  // A pixmap has no visual, so Xlib leaves the channel masks empty: the screenshot was copied
  // from the root window, whose visual tells them.
  if (image != nullptr && image->red_mask == 0 && image->green_mask == 0 && image->blue_mask == 0) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    image->red_mask = visual->red_mask;
    image->green_mask = visual->green_mask;
    image->blue_mask = visual->blue_mask;
  }
  return image;
}

// The 8-bit value of the channel a mask selects.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) {
    return 0;
  }
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) {
    ++shift;
  }
  const unsigned long largest = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255u / largest);
}

bool SampleImage(XImage* image, uint8_t** pixels, int32_t* width, int32_t* height) {
  const int32_t snapshotWidth = SnapshotSide(image->width);
  const int32_t snapshotHeight = SnapshotSide(image->height);
  const int64_t bytes = int64_t{snapshotWidth} * snapshotHeight * 3;
  std::unique_ptr<uint8_t[]> rgb(new (std::nothrow) uint8_t[bytes]);
  if (!rgb) {
    return false;
  }
  uint8_t* out = rgb.get();
  for (int32_t row = 0; row < snapshotHeight; ++row) {
    // Row 0 is the bottom of the screen.
    const int32_t sourceY =
        SnapshotSourceCoordinate(snapshotHeight - 1 - row, snapshotHeight, image->height);
    for (int32_t column = 0; column < snapshotWidth; ++column) {
      const int32_t sourceX = SnapshotSourceCoordinate(column, snapshotWidth, image->width);
      const unsigned long pixel = XGetPixel(image, sourceX, sourceY);
      *out++ = Channel(pixel, image->red_mask);
      *out++ = Channel(pixel, image->green_mask);
      *out++ = Channel(pixel, image->blue_mask);
    }
  }
  *pixels = rgb.release();
  *width = snapshotWidth;
  *height = snapshotHeight;
  return true;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The setting among the resources of the display (xrdb), for the daemon's name or any program.
bool ResourceSetting(Display* display, bool* allowed) {
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) {
    return false;
  }
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value = {};
  bool found = false;
  if (XrmGetResource(database, "xscreensaver.grabDesktopImages", "XScreenSaver.GrabDesktopImages",
                     &type, &value) &&
      value.addr != nullptr) {
    found =
        ReadResourceBoolean(std::string(value.addr, value.size > 0 ? value.size - 1 : 0), allowed);
  }
  XrmDestroyDatabase(database);
  return found;
}

// "Grab desktop images", as the stock hacks read it: the user's ~/.xscreensaver, the display's
// resources, the installed defaults; off when none says.
bool DesktopGrabbingAllowed(Display* display) {
  bool allowed = false;
  const char* home = std::getenv("HOME");
  if (home != nullptr && ReadXScreenSaverBoolean(FileText(std::string(home) + "/.xscreensaver"),
                                                 GRAB_SETTING, &allowed)) {
    return allowed;
  }
  if (ResourceSetting(display, &allowed)) {
    return allowed;
  }
  ReadXScreenSaverBoolean(FileText(APP_DEFAULTS_FILE), GRAB_SETTING, &allowed);
  return allowed;
}

} // namespace

void SetDesktopSnapshotSource(uint64_t window) {
  snapshotSource = static_cast<Window>(window);
}

bool SnapshotDesktop(uint8_t** pixels, int32_t* width, int32_t* height) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  bool taken = false;
  if (DesktopGrabbingAllowed(display)) {
    ScopedErrorTrap trap;
    const Window root = DefaultRootWindow(display);
    Pixmap saved = SavedScreenshot(display, snapshotSource);
    if (saved == None) {
      saved = SavedScreenshot(display, root);
    }
    XImage* image = saved != None ? ReadDrawable(display, saved) : nullptr;
    if (image == nullptr) {
      image = ReadDrawable(display, root);
    }
    if (image != nullptr) {
      taken = SampleImage(image, pixels, width, height);
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return taken;
}
