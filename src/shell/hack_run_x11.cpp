// The X11 run of a hack: the window (its own, the root or virtual root, or another program's),
// the event loop, and the ways it ends. The loop never grabs the server, the keyboard or the
// pointer and selects only structure and visibility events on windows it does not own, so
// XScreenSaver's daemon stays in charge of the screen; a signal or the window's destruction ends
// it between frames. Frames are paced to the display, with -delay on top, and none are drawn
// while the window is unmapped or wholly covered.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/clock.h"
#include "gl/gl_context.h"
#include "gl/gl_context_x11.h"
#include "image/desktop_snapshot_x11.h"
#include "shell/frame_pacer.h"
#include "shell/hack_run.h"
#include "shell/stop_signal.h"

namespace {

// The signal that asked the run to stop, or 0.
volatile sig_atomic_t stopSignal = 0;
// Set by the error handler: a request failed, most often because the window has gone.
volatile bool requestFailed = false;

void OnStopSignal(int signal) {
  stopSignal = signal;
}

int OnXError(Display*, XErrorEvent*) {
  requestFailed = true;
  return 0;
}

// The server has gone: nothing is left to draw on or to clean up.
int OnXIOError(Display*) {
  std::fprintf(stderr, "meniscus: lost the connection to the X server.\n");
  std::_Exit(HACK_EXIT_FAILED);
}

// SIGTERM and SIGINT are blocked but while the loop waits, so that one arriving between the
// check of stopSignal and the wait still cuts the wait short. The step workers started later
// inherit the block, so the main thread takes the signal.
class StopSignals {
public:
  StopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, &whileWaiting_);
    sigdelset(&whileWaiting_, SIGTERM);
    sigdelset(&whileWaiting_, SIGINT);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits up to timeoutMs (-1 for ever) for the X connection to have input or a stop signal.
  void Wait(Display* display, double timeoutMs) const {
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    timespec timeout = {};
    if (timeoutMs >= 0) {
      const double microseconds = std::ceil(timeoutMs * 1000);
      timeout.tv_sec = static_cast<time_t>(microseconds / 1000000);
      timeout.tv_nsec = static_cast<long>(std::fmod(microseconds, 1000000) * 1000);
    }
    ppoll(&connection, 1, timeoutMs >= 0 ? &timeout : nullptr, &whileWaiting_);
  }

private:
  sigset_t whileWaiting_;
};

class DisplayConnection {
public:
  explicit DisplayConnection(const std::string& name)
      : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {}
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

// -visual's value: "default", "best" (or nothing), a class name in any case, or a visual id.
bool ReadVisualWish(Display* display, int screen, const std::string& name, VisualWish* wish) {
  const struct {
    const char* name;
    int visualClass;
  } classes[] = {{"truecolor", TrueColor},     {"directcolor", DirectColor},
                 {"pseudocolor", PseudoColor}, {"staticcolor", StaticColor},
                 {"grayscale", GrayScale},     {"staticgray", StaticGray}};
  if (name.empty() || strcasecmp(name.c_str(), "best") == 0) {
    return true;
  }
  if (strcasecmp(name.c_str(), "default") == 0) {
    wish->id = XVisualIDFromVisual(DefaultVisual(display, screen));
    return true;
  }
  for (const auto& visualClass : classes) {
    if (strcasecmp(name.c_str(), visualClass.name) == 0) {
      wish->visualClass = visualClass.visualClass;
      return true;
    }
  }
  uint64_t id = 0;
  if (ParseWindowId(name.c_str(), &id)) {
    wish->id = static_cast<VisualID>(id);
    return true;
  }
  return false;
}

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

  bool Create(Display* display, const HackCommand& command) {
    display_ = display;
    const int screen = DefaultScreen(display);
    VisualWish wish;
    if (!ReadVisualWish(display, screen, command.visualName, &wish)) {
      std::fprintf(stderr,
                   "meniscus: -visual takes default, best, a visual class or a visual id, "
                   "not \"%s\"; using the best.\n",
                   command.visualName.c_str());
    }
    XVisualInfo* visual = ChooseGLVisual(display, screen, wish);
    if (visual == nullptr && (wish.visualClass >= 0 || wish.id != 0)) {
      std::fprintf(stderr,
                   "meniscus: OpenGL cannot draw into the visual \"%s\"; using the "
                   "best.\n",
                   command.visualName.c_str());
      visual = ChooseGLVisual(display, screen);
    }
    if (visual == nullptr) {
      std::fprintf(stderr, "meniscus: the display offers no visual OpenGL can draw into.\n");
      return false;
    }
    const Window root = RootWindow(display, screen);
    // The window always has a colormap of its own (what -install asks for): its visual need not
    // be the screen's default one.
    colormap_ = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = colormap_;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = 0;
    attributes.event_mask =
        StructureNotifyMask | ExposureMask | KeyPressMask | VisibilityChangeMask;
    const WindowPlacement& placement = command.placement;
    const int x = placement.fromRight
                      ? DisplayWidth(display, screen) - command.windowWidth - placement.x
                      : placement.x;
    const int y = placement.fromBottom
                      ? DisplayHeight(display, screen) - command.windowHeight - placement.y
                      : placement.y;
    window_ = XCreateWindow(display, root, x, y, static_cast<unsigned>(command.windowWidth),
                            static_cast<unsigned>(command.windowHeight), 0, visual->depth,
                            InputOutput, visual->visual,
                            CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XFree(visual);
    DescribeToWindowManager(placement.given);
    return true;
  }

  Window Get() const { return window_; }
  Atom DeleteAtom() const { return deleteAtom_; }

private:
  // The name, class, process and machine, the place the user asked for, and the close button.
  void DescribeToWindowManager(bool placed) {
    XStoreName(display_, window_, "Meniscus");
    XClassHint hint = {const_cast<char*>("meniscus"), const_cast<char*>("Meniscus")};
    XSetClassHint(display_, window_, &hint);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
      XTextProperty machine = {reinterpret_cast<unsigned char*>(host), XA_STRING, 8,
                               std::strlen(host)};
      XSetWMClientMachine(display_, window_, &machine);
    }
    if (placed) {
      XSizeHints hints = {};
      hints.flags = USPosition | USSize;
      XSetWMNormalHints(display_, window_, &hints);
    }
    deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteAtom_, 1);
  }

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
  bool mapped = false;
  bool obscured = false;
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
      // Drawing into the gone window fails as well, and the error ends the run through
      // requestFailed: whichever the loop meets first ends it, within one frame either way.
      if (event.xdestroywindow.window == state.window) {
        return false;
      }
      break;
    case MapNotify:
      state.mapped = state.mapped || event.xmap.window == state.window;
      break;
    case UnmapNotify:
      state.mapped = state.mapped && event.xunmap.window != state.window;
      break;
    case VisibilityNotify:
      if (event.xvisibility.window == state.window) {
        state.obscured = event.xvisibility.state == VisibilityFullyObscured;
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

// A frame is due when the display is ready for one (the pacer) and -delay has passed since the
// last one; until then the loop waits for events.
class FrameClock {
public:
  FrameClock(X11Surface& surface, int64_t delayMicroseconds)
      : delayMs_(static_cast<double>(delayMicroseconds) / 1000) {
    pacer_.Start(DisplayRefreshRate(0), SetSwapIntervalOne(&surface), ClockMs());
  }
  // Milliseconds until the next frame is due; 0 or less means now.
  double MsUntilNextFrame() const {
    const double now = ClockMs();
    const double paced = pacer_.MsUntilNextFrame(now);
    const double delayed = lastFrameMs_ + delayMs_ - now;
    return paced > delayed ? paced : delayed;
  }
  void FrameShown() {
    lastFrameMs_ = ClockMs();
    pacer_.FrameShown(lastFrameMs_);
  }

private:
  FramePacer pacer_;
  double delayMs_;
  double lastFrameMs_ = -1e300;
};

bool IsShown(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

} // namespace

int RunHack(SaverApp& app, const HackCommand& command) {
  stopSignal = 0;
  requestFailed = false;
  const StopSignals signals;
  if (!command.displayName.empty()) {
    // The desktop snapshot and the system report open connections of their own.
    setenv("DISPLAY", command.displayName.c_str(), 1);
  }
  DisplayConnection connection(command.displayName);
  Display* display = connection.Get();
  if (display == nullptr) {
    std::fprintf(stderr, "meniscus: cannot open the display \"%s\".\n",
                 std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
    return HACK_EXIT_FAILED;
  }
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  XSynchronize(display, command.synchronous ? True : False);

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
    if (!own.Create(display, command)) {
      return HACK_EXIT_FAILED;
    }
    state.window = own.Get();
    state.deleteAtom = own.DeleteAtom();
    state.own = true;
  } else {
    // Only structure and visibility events: input on the daemon's window is the daemon's.
    XSelectInput(display, state.window, StructureNotifyMask | VisibilityChangeMask);
    state.mapped = IsShown(display, state.window);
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

  FrameClock clock(surface, command.delayMicroseconds);
  while (stopSignal == 0 && !requestFailed) {
    if (!HandleEvents(display, state, app, surface)) {
      break;
    }
    if (!state.mapped || state.obscured) {
      // Nothing is seen: wait for the window to come back, or for the end.
      signals.Wait(display, -1);
      continue;
    }
    const double waitMs = clock.MsUntilNextFrame();
    if (waitMs > 0) {
      signals.Wait(display, waitMs);
      continue;
    }
    if (Failed(app.Update(&surface, &surface))) {
      break;
    }
    clock.FrameShown();
    // A signal waiting since the frame began is taken here.
    signals.Wait(display, 0);
  }
  app.notReady = true;
  app.Shutdown(&surface, &surface);
  if (stopSignal != 0) {
    EndBySignal(stopSignal);
  }
  return HACK_EXIT_OK;
}
