// The X11 run of a hack: the window (its own, the root or virtual root, or another program's),
// the event loop, and the ways it ends. The loop never grabs the server, the keyboard or the
// pointer and selects only structure events on windows it does not own, so XScreenSaver's daemon
// stays in charge of the screen; a signal or the window's destruction ends it between frames.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <sched.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "gl/gl_context.h"
#include "gl/gl_context_x11.h"
#include "image/desktop_snapshot_x11.h"
#include "shell/hack_run.h"

namespace {

volatile sig_atomic_t stopRequested = 0;
// Set by the error handler: a request failed, most often because the window has gone.
volatile bool requestFailed = false;

void OnStopSignal(int) {
  stopRequested = 1;
}

int OnXError(Display*, XErrorEvent*) {
  requestFailed = true;
  return 0;
}

// The server has gone: nothing is left to draw on or to clean up.
int OnXIOError(Display*) {
  std::_Exit(HACK_EXIT_OK);
}

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait between frames ends at once.
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void WaitMicroseconds(int64_t microseconds) {
  if (microseconds <= 0) {
    sched_yield();
    return;
  }
  timespec wait = {static_cast<time_t>(microseconds / 1000000),
                   static_cast<long>(microseconds % 1000000) * 1000};
  // A signal cuts the wait short; the loop then looks at the stop flag.
  nanosleep(&wait, nullptr);
}

class DisplayConnection {
public:
  DisplayConnection() : display_(XOpenDisplay(nullptr)) {}
  ~DisplayConnection() {
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
  }
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;
  Display* Get() const { return display_; }

private:
  Display* display_;
};

// The program's own window, resizable, closed by the window manager's close button.
class OwnWindow {
public:
  ~OwnWindow() {
    if (window_ != 0) {
      XDestroyWindow(display_, window_);
    }
    if (colormap_ != 0) {
      XFreeColormap(display_, colormap_);
    }
  }

  bool Create(Display* display, int32_t width, int32_t height) {
    display_ = display;
    const int screen = DefaultScreen(display);
    XVisualInfo* visual = ChooseGLVisual(display, screen);
    if (visual == nullptr) {
      std::fprintf(stderr, "meniscus: the display offers no visual OpenGL can draw into.\n");
      return false;
    }
    const Window root = RootWindow(display, screen);
    colormap_ = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = colormap_;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = 0;
    attributes.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask;
    window_ =
        XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                      CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XFree(visual);
    XStoreName(display, window_, "Meniscus");
    XClassHint hint = {const_cast<char*>("meniscus"), const_cast<char*>("Meniscus")};
    XSetClassHint(display, window_, &hint);
    deleteAtom_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window_, &deleteAtom_, 1);
    return true;
  }

  Window Get() const { return window_; }
  Atom DeleteAtom() const { return deleteAtom_; }

private:
  Display* display_ = nullptr;
  Window window_ = 0;
  Colormap colormap_ = 0;
  Atom deleteAtom_ = 0;
};

// The window -root draws on: the virtual root XScreenSaver names, or the real root.
Window RootTarget(Display* display) {
  uint64_t id = 0;
  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  if (named != nullptr && ParseWindowId(named, &id)) {
    return static_cast<Window>(id);
  }
  return DefaultRootWindow(display);
}

bool WindowExists(Display* display, Window window) {
  XWindowAttributes attributes;
  requestFailed = false;
  const bool read = XGetWindowAttributes(display, window, &attributes) != 0;
  XSync(display, False);
  return read && !requestFailed;
}

struct LoopState {
  Window window = 0;
  Atom deleteAtom = 0;
  bool own = false;
  int lastWidth = 0;
  int lastHeight = 0;
};

// Handles the waiting events; returns false when the run must end.
bool HandleEvents(Display* display, LoopState& state, SaverApp& app, X11Surface& surface) {
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
    case ConfigureNotify:
      if (event.xconfigure.window == state.window &&
          (event.xconfigure.width != state.lastWidth ||
           event.xconfigure.height != state.lastHeight)) {
        state.lastWidth = event.xconfigure.width;
        state.lastHeight = event.xconfigure.height;
        app.Resize(&surface);
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == state.window) {
        return false;
      }
      break;
    case ClientMessage:
      if (state.own && static_cast<Atom>(event.xclient.data.l[0]) == state.deleteAtom) {
        return false;
      }
      break;
    case KeyPress:
      if (state.own) {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_q || key == XK_Q || key == XK_Escape) {
          return false;
        }
      }
      break;
    default:
      break;
    }
  }
  return true;
}

} // namespace

int RunHack(SaverApp& app, const HackCommand& command) {
  stopRequested = 0;
  requestFailed = false;
  CatchStopSignals();
  DisplayConnection connection;
  Display* display = connection.Get();
  if (display == nullptr) {
    std::fprintf(stderr, "meniscus: cannot open the display \"%s\".\n",
                 std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
    return HACK_EXIT_FAILED;
  }
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);

  LoopState state;
  switch (command.target) {
  case HackTarget::Root:
    state.window = RootTarget(display);
    break;
  case HackTarget::WindowId:
    state.window = static_cast<Window>(command.windowId);
    break;
  case HackTarget::OwnWindow:
    break;
  }
  if (state.window != 0 && !WindowExists(display, state.window)) {
    std::fprintf(stderr, "meniscus: there is no window 0x%lx.\n", state.window);
    return HACK_EXIT_FAILED;
  }

  // The snapshot is taken while no window of this program covers the desktop.
  SetDesktopSnapshotSource(state.window);
  app.Prepare();

  OwnWindow own;
  if (state.window == 0) {
    if (!own.Create(display, command.windowWidth, command.windowHeight)) {
      return HACK_EXIT_FAILED;
    }
    state.window = own.Get();
    state.deleteAtom = own.DeleteAtom();
    state.own = true;
  } else {
    // Only structure events: input on the daemon's window is the daemon's.
    XSelectInput(display, state.window, StructureNotifyMask);
  }

  X11Surface surface{display, state.window, true};
  app.notReady = true;
  if (Failed(app.Init(&surface, &surface))) {
    return HACK_EXIT_FAILED;
  }
  app.notReady = false;
  if (state.own) {
    XMapRaised(display, state.window);
  }
  DrawableSize(&surface, &surface, &state.lastWidth, &state.lastHeight);

  while (stopRequested == 0 && !requestFailed) {
    if (!HandleEvents(display, state, app, surface)) {
      break;
    }
    if (Failed(app.Update(&surface, &surface))) {
      break;
    }
    WaitMicroseconds(command.delayMicroseconds);
  }
  app.notReady = true;
  app.Shutdown(&surface, &surface);
  return HACK_EXIT_OK;
}
