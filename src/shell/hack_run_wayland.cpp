// The Wayland run: a surface per output (a wlr-layer-shell overlay, or an xdg-shell toplevel made
// fullscreen on it), one EGL context for all of them, input that ends the saver, and a loop that
// waits on the connection, the outputs' frame callbacks and the stop signals together. SIGTERM
// and SIGINT are blocked in every thread and read through a signalfd, so a signal that arrives
// at any moment wakes the wait.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/clock.h"
#include "ext-idle-notify-v1-client.h"
#include "gl/gl_context_wayland.h"
#include "image/desktop_snapshot_wayland.h"
#include "shell/close_rules.h"
#include "shell/frame_pacer.h"
#include "shell/hack_run.h"
#include "shell/hack_run_wayland.h"
#include "shell/stop_signal.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"
// The layer shell's header names a parameter "namespace", which C++ keeps for itself.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace

namespace {

constexpr const char* PROGRAM = "meniscus-wayland";
// The newest versions of the globals this program speaks; a compositor may offer older ones.
constexpr uint32_t COMPOSITOR_VERSION = 4;
constexpr uint32_t OUTPUT_VERSION = 2;
constexpr uint32_t SEAT_VERSION = 5;
constexpr uint32_t LAYER_SHELL_VERSION = 4;
constexpr uint32_t WM_BASE_VERSION = 2;
constexpr uint32_t SCREENCOPY_VERSION = 3;
constexpr uint32_t OUTPUT_MANAGER_VERSION = 2;
constexpr uint32_t IDLE_NOTIFIER_VERSION = 1;
// The quiet time after which the compositor's idle notification counts the user as away; the
// first input after it ends the saver, wherever it went.
constexpr uint32_t AWAY_MS = 1000;
constexpr int32_t MILLIHERTZ_PER_HERTZ = 1000;
constexpr double MICROSECONDS_PER_MS = 1000.0;

bool Fail(const char* message) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM, message);
  return false;
}

uint32_t Bound(uint32_t offered, uint32_t newest) {
  return offered < newest ? offered : newest;
}

// SIGTERM and SIGINT, blocked in this thread and every thread it starts, readable on a signalfd.
class StopSignals {
public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGTERM);
    sigaddset(&set_, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    fd_ = signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~StopSignals() {
    if (fd_ >= 0) {
      close(fd_);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int Fd() const { return fd_; }
  // The signal that arrived, or 0.
  int Read() const {
    signalfd_siginfo info;
    if (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      return static_cast<int>(info.ssi_signo);
    }
    return 0;
  }

private:
  sigset_t set_;
  sigset_t previous_;
  int fd_ = -1;
};

// A proxy destroyed with its own destructor request when it goes.
template <typename T, void (*Destroy)(T*)> struct ProxyDestroyer {
  void operator()(T* proxy) const { Destroy(proxy); }
};
template <typename T, void (*Destroy)(T*)>
using Proxy = std::unique_ptr<T, ProxyDestroyer<T, Destroy>>;

void ReleaseOutput(wl_output* output) {
  if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output);
  } else {
    wl_output_destroy(output);
  }
}

void ReleaseKeyboard(wl_keyboard* keyboard) {
  if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard);
  } else {
    wl_keyboard_destroy(keyboard);
  }
}

void ReleasePointer(wl_pointer* pointer) {
  if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer);
  } else {
    wl_pointer_destroy(pointer);
  }
}

void ReleaseTouch(wl_touch* touch) {
  if (wl_touch_get_version(touch) >= WL_TOUCH_RELEASE_SINCE_VERSION) {
    wl_touch_release(touch);
  } else {
    wl_touch_destroy(touch);
  }
}

struct Session;

// One output and what this program shows on it.
struct Output {
  Output(Session* owner, uint32_t registryName, wl_output* bound)
      : session(owner), name(registryName), output(bound) {}

  Session* session;
  uint32_t name;
  Proxy<wl_output, ReleaseOutput> output;
  Proxy<zxdg_output_v1, zxdg_output_v1_destroy> place;
  // Where the output lies in the compositor's layout, in the layout's (logical) units: from
  // xdg-output where it is offered (wl_output's own geometry gives 0, 0 on wlroots, and its mode
  // is in pixels, twice the layout's size on a scaled output), else the geometry and the mode.
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t refreshMillihertz = 0;
  // The output's scale, and the surface's size in the layout's units as the compositor chose it:
  // the buffer has scale times as many pixels each way, so a scaled output is drawn sharp.
  int32_t scale = 1;
  int32_t surfaceWidth = 0;
  int32_t surfaceHeight = 0;
  // The toplevel's size, held until the surface's configure asks for its acknowledgement.
  int32_t toplevelWidth = 0;
  int32_t toplevelHeight = 0;
  // Destroyed in the reverse order: the EGL surface, then the roles, then the wl_surface.
  Proxy<wl_surface, wl_surface_destroy> surface;
  Proxy<xdg_surface, xdg_surface_destroy> shellSurface;
  Proxy<xdg_toplevel, xdg_toplevel_destroy> toplevel;
  Proxy<zwlr_layer_surface_v1, zwlr_layer_surface_v1_destroy> layer;
  Proxy<wl_callback, wl_callback_destroy> frame;
  // Made once the compositor has given the surface its size.
  std::unique_ptr<EglTarget> target;
  // The last simulation step this output has shown.
  uint64_t shownStep = 0;
};

// The connection to the compositor, closed when it goes.
class Connection {
public:
  Connection() : display_(wl_display_connect(nullptr)) {}
  ~Connection() {
    if (display_ != nullptr) {
      wl_display_disconnect(display_);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  wl_display* Get() const { return display_; }

private:
  wl_display* display_;
};

struct Session {
  explicit Session(bool wantFullscreen) : fullscreen(wantFullscreen) {}

  bool fullscreen;
  // Every member below goes before the connection: the outputs' surfaces, then EGL's display,
  // then the globals.
  Connection connection;
  wl_display* display = connection.Get();
  Proxy<wl_registry, wl_registry_destroy> registry;
  Proxy<wl_compositor, wl_compositor_destroy> compositor;
  Proxy<wl_seat, wl_seat_destroy> seat;
  Proxy<wl_keyboard, ReleaseKeyboard> keyboard;
  Proxy<wl_pointer, ReleasePointer> pointer;
  Proxy<wl_touch, ReleaseTouch> touch;
  Proxy<zwlr_layer_shell_v1, zwlr_layer_shell_v1_destroy> layerShell;
  Proxy<xdg_wm_base, xdg_wm_base_destroy> wmBase;
  Proxy<zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy> screencopy;
  Proxy<zxdg_output_manager_v1, zxdg_output_manager_v1_destroy> outputManager;
  Proxy<ext_idle_notifier_v1, ext_idle_notifier_v1_destroy> idleNotifier;
  Proxy<ext_idle_notification_v1, ext_idle_notification_v1_destroy> idleNotification;
  bool away = false;
  EglConnection egl;
  std::vector<std::unique_ptr<Output>> outputs;
  CloseRules closeRules{true};
  // Set once the outputs of the start have their surfaces; outputs added later get theirs at
  // once.
  bool surfacesGiven = false;
  bool endRequested = false;
};

void RequestEnd(Session* session) {
  session->endRequested = true;
}

Output* OutputOfSurface(Session* session, wl_surface* surface) {
  for (auto& output : session->outputs) {
    if (output->surface.get() == surface) {
      return output.get();
    }
  }
  return nullptr;
}

// --- Outputs -------------------------------------------------------------------------------

void OnOutputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                      const char*, const char*, int32_t) {
  auto* output = static_cast<Output*>(data);
  if (!output->place) {
    output->x = x;
    output->y = y;
  }
}

void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                  int32_t refresh) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) {
    return;
  }
  auto* output = static_cast<Output*>(data);
  if (!output->place) {
    output->width = width;
    output->height = height;
  }
  output->refreshMillihertz = refresh;
}

void OnOutputDone(void*, wl_output*) {}
void SizeBuffer(Output* output);

void OnOutputScale(void* data, wl_output*, int32_t factor) {
  auto* output = static_cast<Output*>(data);
  output->scale = factor > 1 ? factor : 1;
  if (output->target) {
    SizeBuffer(output);
  }
}
void OnOutputText(void*, wl_output*, const char*) {}

const wl_output_listener OUTPUT_LISTENER = {OnOutputGeometry, OnOutputMode, OnOutputDone,
                                            OnOutputScale,    OnOutputText, OnOutputText};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* output = static_cast<Output*>(data);
  output->x = x;
  output->y = y;
}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* output = static_cast<Output*>(data);
  output->width = width;
  output->height = height;
}
void OnPlaceDone(void*, zxdg_output_v1*) {}
void OnPlaceText(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener PLACE_LISTENER = {OnLogicalPosition, OnLogicalSize, OnPlaceDone,
                                                OnPlaceText, OnPlaceText};

// Asks xdg-output where the output lies, once both are bound.
void FollowPlace(Session* session, Output* output) {
  if (session->outputManager && !output->place) {
    output->place.reset(
        zxdg_output_manager_v1_get_xdg_output(session->outputManager.get(), output->output.get()));
    zxdg_output_v1_add_listener(output->place.get(), &PLACE_LISTENER, output);
  }
}

// Makes or resizes the drawing target for the surface's size at the output's scale; the scale
// and the new buffer take effect together with the next frame's commit.
void SizeBuffer(Output* output) {
  const int32_t width = output->surfaceWidth * output->scale;
  const int32_t height = output->surfaceHeight * output->scale;
  wl_surface_set_buffer_scale(output->surface.get(), output->scale);
  if (output->target) {
    output->target->Resize(width, height);
    return;
  }
  auto target = std::make_unique<EglTarget>(&output->session->egl);
  if (target->Create(output->surface.get(), width, height)) {
    output->target = std::move(target);
  }
}

// The surface's size once the compositor has chosen it; 0 x 0 leaves it to the client, which
// then takes the output's size in the layout.
void Configured(Output* output, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    width = output->width;
    height = output->height;
  }
  if (width <= 0 || height <= 0) {
    return;
  }
  output->surfaceWidth = width;
  output->surfaceHeight = height;
  SizeBuffer(output);
}

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                      uint32_t height) {
  auto* output = static_cast<Output*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  Configured(output, static_cast<int32_t>(width), static_cast<int32_t>(height));
}

void DropSurface(Output* output);

// The compositor took the overlay away (its output is going): the output shows nothing more.
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  DropSurface(static_cast<Output*>(data));
}

const zwlr_layer_surface_v1_listener LAYER_LISTENER = {OnLayerConfigure, OnLayerClosed};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  auto* output = static_cast<Output*>(data);
  output->toplevelWidth = width;
  output->toplevelHeight = height;
}

void OnToplevelClose(void* data, xdg_toplevel*) {
  RequestEnd(static_cast<Output*>(data)->session);
}

void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener TOPLEVEL_LISTENER = {OnToplevelConfigure, OnToplevelClose,
                                                 OnToplevelBounds, OnToplevelCapabilities};

void OnShellSurfaceConfigure(void* data, xdg_surface* shellSurface, uint32_t serial) {
  xdg_surface_ack_configure(shellSurface, serial);
  auto* output = static_cast<Output*>(data);
  Configured(output, output->toplevelWidth, output->toplevelHeight);
}

const xdg_surface_listener SHELL_SURFACE_LISTENER = {OnShellSurfaceConfigure};

void OnWmPing(void*, xdg_wm_base* wmBase, uint32_t serial) {
  xdg_wm_base_pong(wmBase, serial);
}

const xdg_wm_base_listener WM_BASE_LISTENER = {OnWmPing};

// An overlay on the output's top layer over all of it, taking every key; or a fullscreen window.
void GiveSurface(Session* session, Output* output) {
  output->surface.reset(wl_compositor_create_surface(session->compositor.get()));
  if (session->fullscreen) {
    output->shellSurface.reset(
        xdg_wm_base_get_xdg_surface(session->wmBase.get(), output->surface.get()));
    xdg_surface_add_listener(output->shellSurface.get(), &SHELL_SURFACE_LISTENER, output);
    output->toplevel.reset(xdg_surface_get_toplevel(output->shellSurface.get()));
    xdg_toplevel_add_listener(output->toplevel.get(), &TOPLEVEL_LISTENER, output);
    xdg_toplevel_set_title(output->toplevel.get(), "Meniscus");
    xdg_toplevel_set_app_id(output->toplevel.get(), "meniscus");
    xdg_toplevel_set_fullscreen(output->toplevel.get(), output->output.get());
  } else {
    output->layer.reset(zwlr_layer_shell_v1_get_layer_surface(
        session->layerShell.get(), output->surface.get(), output->output.get(),
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "meniscus"));
    zwlr_layer_surface_v1_add_listener(output->layer.get(), &LAYER_LISTENER, output);
    zwlr_layer_surface_v1_set_anchor(output->layer.get(), ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(output->layer.get(), -1);
    // 1 is "exclusive" in version 4 and "take the keyboard" in the older versions alike.
    zwlr_layer_surface_v1_set_keyboard_interactivity(output->layer.get(), 1);
  }
  wl_surface_commit(output->surface.get());
}

void DropSurface(Output* output) {
  output->target.reset();
  output->frame.reset();
  output->layer.reset();
  output->toplevel.reset();
  output->shellSurface.reset();
  output->surface.reset();
}

// --- Input ---------------------------------------------------------------------------------

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
  close(fd);
}

// A key already held when the keyboard comes to the saver counts as pressed: some compositors
// deliver the key that woke the screen only here.
void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array* keys) {
  if (keys->size > 0) {
    RequestEnd(static_cast<Session*>(data));
  }
}

void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {
  auto* session = static_cast<Session*>(data);
  if (session->closeRules.OnKeyOrButton()) {
    RequestEnd(session);
  }
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener KEYBOARD_LISTENER = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

void PointerAt(Session* session, wl_fixed_t x, wl_fixed_t y) {
  if (session->closeRules.OnMouseMove(wl_fixed_to_int(x), wl_fixed_to_int(y)) ==
      MouseMoveOutcome::CloseRequested) {
    RequestEnd(session);
  }
}

// The cursor is hidden over the saver's surfaces.
void OnPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
  auto* session = static_cast<Session*>(data);
  if (OutputOfSurface(session, surface) != nullptr) {
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  }
  PointerAt(session, x, y);
}

void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}

void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  PointerAt(static_cast<Session*>(data), x, y);
}

void OnButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {
  auto* session = static_cast<Session*>(data);
  if (session->closeRules.OnKeyOrButton()) {
    RequestEnd(session);
  }
}

void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void OnPointerFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener POINTER_LISTENER = {
    OnPointerEnter, OnPointerLeave, OnPointerMotion, OnButton,       OnAxis,
    OnPointerFrame, OnAxisSource,   OnAxisStop,      OnAxisDiscrete, OnAxisDiscrete};

// A finger on a touch screen ends it as a button does.
void OnTouchDown(void* data, wl_touch*, uint32_t, uint32_t, wl_surface*, int32_t, wl_fixed_t,
                 wl_fixed_t) {
  auto* session = static_cast<Session*>(data);
  if (session->closeRules.OnKeyOrButton()) {
    RequestEnd(session);
  }
}

void OnTouchUp(void*, wl_touch*, uint32_t, uint32_t, int32_t) {}
void OnTouchMotion(void*, wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t) {}
void OnTouchFrameOrCancel(void*, wl_touch*) {}
void OnTouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
void OnTouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}

const wl_touch_listener TOUCH_LISTENER = {
    OnTouchDown,          OnTouchUp,    OnTouchMotion,     OnTouchFrameOrCancel,
    OnTouchFrameOrCancel, OnTouchShape, OnTouchOrientation};

// Devices come and go with the seat's capabilities (an injected keyboard lives a moment only).
void OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* session = static_cast<Session*>(data);
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && !session->keyboard) {
    session->keyboard.reset(wl_seat_get_keyboard(seat));
    wl_keyboard_add_listener(session->keyboard.get(), &KEYBOARD_LISTENER, session);
  } else if (!keyboard) {
    session->keyboard.reset();
  }
  if (pointer && !session->pointer) {
    session->pointer.reset(wl_seat_get_pointer(seat));
    wl_pointer_add_listener(session->pointer.get(), &POINTER_LISTENER, session);
  } else if (!pointer) {
    session->pointer.reset();
  }
  const bool touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
  if (touch && !session->touch) {
    session->touch.reset(wl_seat_get_touch(seat));
    wl_touch_add_listener(session->touch.get(), &TOUCH_LISTENER, session);
  } else if (!touch) {
    session->touch.reset();
  }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener SEAT_LISTENER = {OnSeatCapabilities, OnSeatName};

// Input that reaches another client (a notification, a dialog that took the keyboard from a
// fullscreen window) ends the saver too, where the compositor tells of activity: after a second
// without input the user counts as away, and the next input anywhere brings them back.
void OnIdled(void* data, ext_idle_notification_v1*) {
  static_cast<Session*>(data)->away = true;
}

void OnResumed(void* data, ext_idle_notification_v1*) {
  auto* session = static_cast<Session*>(data);
  if (session->away) {
    RequestEnd(session);
  }
}

const ext_idle_notification_v1_listener IDLE_LISTENER = {OnIdled, OnResumed};

void WatchActivity(Session* session) {
  if (session->idleNotifier && session->seat && !session->idleNotification) {
    session->idleNotification.reset(ext_idle_notifier_v1_get_idle_notification(
        session->idleNotifier.get(), AWAY_MS, session->seat.get()));
    ext_idle_notification_v1_add_listener(session->idleNotification.get(), &IDLE_LISTENER, session);
  }
}

// --- Globals -------------------------------------------------------------------------------

void AddOutput(Session* session, wl_registry* registry, uint32_t name, uint32_t version) {
  auto* bound = static_cast<wl_output*>(
      wl_registry_bind(registry, name, &wl_output_interface, Bound(version, OUTPUT_VERSION)));
  session->outputs.push_back(std::make_unique<Output>(session, name, bound));
  Output* output = session->outputs.back().get();
  wl_output_add_listener(bound, &OUTPUT_LISTENER, output);
  FollowPlace(session, output);
  if (session->surfacesGiven) {
    GiveSurface(session, output);
  }
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto* session = static_cast<Session*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    session->compositor.reset(static_cast<wl_compositor*>(wl_registry_bind(
        registry, name, &wl_compositor_interface, Bound(version, COMPOSITOR_VERSION))));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    AddOutput(session, registry, name, version);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !session->seat) {
    session->seat.reset(static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, Bound(version, SEAT_VERSION))));
    wl_seat_add_listener(session->seat.get(), &SEAT_LISTENER, session);
    WatchActivity(session);
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    session->layerShell.reset(static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(
        registry, name, &zwlr_layer_shell_v1_interface, Bound(version, LAYER_SHELL_VERSION))));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    session->wmBase.reset(static_cast<xdg_wm_base*>(
        wl_registry_bind(registry, name, &xdg_wm_base_interface, Bound(version, WM_BASE_VERSION))));
    xdg_wm_base_add_listener(session->wmBase.get(), &WM_BASE_LISTENER, session);
  } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
    session->idleNotifier.reset(static_cast<ext_idle_notifier_v1*>(wl_registry_bind(
        registry, name, &ext_idle_notifier_v1_interface, Bound(version, IDLE_NOTIFIER_VERSION))));
    WatchActivity(session);
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    session->outputManager.reset(static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface,
                         Bound(version, OUTPUT_MANAGER_VERSION))));
    for (auto& output : session->outputs) {
      FollowPlace(session, output.get());
    }
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
    session->screencopy.reset(static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface,
                         Bound(version, SCREENCOPY_VERSION))));
  }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* session = static_cast<Session*>(data);
  auto& outputs = session->outputs;
  for (auto it = outputs.begin(); it != outputs.end(); ++it) {
    if ((*it)->name == name) {
      DropSurface(it->get());
      outputs.erase(it);
      return;
    }
  }
}

const wl_registry_listener REGISTRY_LISTENER = {OnGlobal, OnGlobalRemove};

// --- Drawing -------------------------------------------------------------------------------

void OnFrameDone(void* data, wl_callback*, uint32_t) {
  static_cast<Output*>(data)->frame.reset();
}

const wl_callback_listener FRAME_LISTENER = {OnFrameDone};

// The part of the desktop picture (all outputs' bounding box) that an output shows.
struct DesktopBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 1;
  int32_t height = 1;
};

DesktopBox BoxOfOutputs(const Session& session) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool first = true;
  for (const auto& output : session.outputs) {
    if (output->width <= 0 || output->height <= 0) {
      continue;
    }
    const int32_t r = output->x + output->width;
    const int32_t b = output->y + output->height;
    left = first || output->x < left ? output->x : left;
    top = first || output->y < top ? output->y : top;
    right = first || r > right ? r : right;
    bottom = first || b > bottom ? b : bottom;
    first = false;
  }
  DesktopBox box;
  if (!first) {
    box = DesktopBox{left, top, right - left, bottom - top};
  }
  return box;
}

// The whole surface as one monitor, reflecting the output's own part of the desktop picture.
MonitorLayout LayoutOfOutput(const Output& output, const DesktopBox& box, bool primary) {
  MonitorLayout layout = SingleViewportLayout(output.target->Width(), output.target->Height());
  SurfaceViewport& viewport = layout.viewports[0];
  if (output.width > 0 && output.height > 0) {
    viewport.textureLeft = float(output.x - box.left) / float(box.width);
    viewport.textureBottom =
        float(box.top + box.height - output.y - output.height) / float(box.height);
    viewport.textureWidth = float(output.width) / float(box.width);
    viewport.textureHeight = float(output.height) / float(box.height);
  }
  if (!primary) {
    layout.overlay = DrawRect{};
  }
  return layout;
}

// The outputs whose last frame is shown and that can be drawn now.
std::vector<Output*> ReadyOutputs(Session& session) {
  std::vector<Output*> ready;
  for (auto& output : session.outputs) {
    if (output->target && !output->frame) {
      ready.push_back(output.get());
    }
  }
  return ready;
}

// Draws one output; the first of a frame also advances the simulation by one step. False when
// the effect asks the run to end.
bool DrawOutput(SaverApp& app, Session& session, Output& output, bool step, bool primary) {
  EglTarget* target = output.target.get();
  if (!target->MakeCurrent()) {
    return true;
  }
  output.frame.reset(wl_surface_frame(output.surface.get()));
  wl_callback_add_listener(output.frame.get(), &FRAME_LISTENER, &output);
  app.monitorLayout = LayoutOfOutput(output, BoxOfOutputs(session), primary);
  // The frame rate is counted and shown on the first output alone.
  const int32_t showFrameRate = app.showFrameRate;
  if (!primary) {
    app.showFrameRate = 0;
  }
  bool going = true;
  if (step) {
    going = !Failed(app.Update(target, target));
  } else {
    app.Render(target, target);
  }
  app.showFrameRate = showFrameRate;
  return going;
}

int32_t FastestRefreshHz(const Session& session) {
  int32_t fastest = 0;
  for (const auto& output : session.outputs) {
    if (output->target && output->refreshMillihertz > fastest) {
      fastest = output->refreshMillihertz;
    }
  }
  return static_cast<int32_t>(std::lround(double(fastest) / MILLIHERTZ_PER_HERTZ));
}

// --- The run -------------------------------------------------------------------------------

bool Connect(Session& session) {
  if (session.display == nullptr) {
    const char* named = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "%s: cannot connect to the Wayland compositor \"%s\".\n", PROGRAM,
                 named != nullptr ? named : "wayland-0");
    return false;
  }
  session.registry.reset(wl_display_get_registry(session.display));
  wl_registry_add_listener(session.registry.get(), &REGISTRY_LISTENER, &session);
  // The globals, then what the outputs and the seat say of themselves, then where xdg-output
  // places the outputs.
  if (wl_display_roundtrip(session.display) < 0 || wl_display_roundtrip(session.display) < 0 ||
      wl_display_roundtrip(session.display) < 0) {
    return Fail("the compositor closed the connection.");
  }
  if (!session.compositor) {
    return Fail("the compositor offers no wl_compositor.");
  }
  if (session.fullscreen && !session.wmBase) {
    return Fail("the compositor offers no xdg-shell for a fullscreen window.");
  }
  if (!session.fullscreen && !session.layerShell) {
    return Fail("the compositor offers no wlr-layer-shell overlay (GNOME and weston do not); "
                "run it with --fullscreen there.");
  }
  return session.egl.Open(session.display);
}

void TakeDesktopSnapshot(SaverApp& app, Session& session) {
  std::vector<SnapshotOutput> outputs;
  for (const auto& output : session.outputs) {
    outputs.push_back(
        SnapshotOutput{output->output.get(), output->x, output->y, output->width, output->height});
  }
  SetDesktopSnapshotOutputs(session.display, session.screencopy.get(), outputs);
  app.Prepare();
  SetDesktopSnapshotOutputs(nullptr, nullptr, {});
}

// Waits until the connection, a signal or the next frame's time (timeoutMs, -1 for none) asks
// for attention, and dispatches what came. False when the connection is lost.
bool WaitAndDispatch(Session& session, const StopSignals& signals, int timeoutMs, int* signal) {
  while (wl_display_prepare_read(session.display) != 0) {
    if (wl_display_dispatch_pending(session.display) < 0) {
      return false;
    }
  }
  if (wl_display_flush(session.display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(session.display);
    return false;
  }
  pollfd fds[2] = {{wl_display_get_fd(session.display), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    if (wl_display_read_events(session.display) < 0) {
      return false;
    }
  } else {
    wl_display_cancel_read(session.display);
  }
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    *signal = signals.Read();
  }
  return wl_display_dispatch_pending(session.display) >= 0;
}

// Init on the first output that has a surface; false while there is none yet.
bool InitOnFirstOutput(SaverApp& app, Session& session, bool* failed) {
  for (auto& output : session.outputs) {
    if (output->target) {
      app.notReady = true;
      if (Failed(app.Init(output->target.get(), output->target.get()))) {
        *failed = true;
        return false;
      }
      app.notReady = false;
      return true;
    }
  }
  return false;
}

class Loop {
public:
  Loop(SaverApp& app, Session& session, const WaylandCommand& command)
      : app_(app), session_(session),
        delayMs_(double(command.delayMicroseconds) / MICROSECONDS_PER_MS) {}

  // Runs until the end; returns the stopping signal, 0 for an end by input, -1 when the
  // connection was lost or the effect failed.
  int Run(const StopSignals& signals) {
    int signal = 0;
    while (!session_.endRequested && signal == 0) {
      if (!initialised_) {
        bool failed = false;
        initialised_ = InitOnFirstOutput(app_, session_, &failed);
        if (failed) {
          return -1;
        }
      }
      int timeoutMs = -1;
      if (initialised_ && !DrawDueOutputs(&timeoutMs)) {
        return -1;
      }
      if (!WaitAndDispatch(session_, signals, timeoutMs, &signal)) {
        Fail("the compositor closed the connection.");
        return -1;
      }
    }
    return signal;
  }

  bool Initialised() const { return initialised_; }

private:
  // When the next step is due, takes it and draws it on every output that is ready; otherwise
  // draws the current step on a ready output that has not shown it yet, or sets how long to wait
  // for the step (-1: until an output is ready). So every output is drawn at its own rate, and
  // the simulation steps at the fastest output's.
  bool DrawDueOutputs(int* timeoutMs) {
    const std::vector<Output*> ready = ReadyOutputs(session_);
    if (ready.empty()) {
      return true;
    }
    const double now = ClockMs();
    const int32_t refresh = FastestRefreshHz(session_);
    if (refresh != pacedRefresh_) {
      pacer_.Start(refresh, false, now);
      pacedRefresh_ = refresh;
    }
    double waitMs = pacer_.MsUntilNextFrame(now);
    if (now < delayUntilMs_ && delayUntilMs_ - now > waitMs) {
      waitMs = delayUntilMs_ - now;
    }
    const Output* primary = session_.outputs.front().get();
    if (waitMs > 0) {
      *timeoutMs = static_cast<int>(std::ceil(waitMs));
      for (Output* output : ready) {
        if (output->shownStep != step_ &&
            !DrawOutput(app_, session_, *output, false, output == primary)) {
          return false;
        }
        output->shownStep = step_;
      }
      return true;
    }
    ++step_;
    bool stepped = false;
    for (Output* output : ready) {
      if (!DrawOutput(app_, session_, *output, !stepped, output == primary)) {
        return false;
      }
      output->shownStep = step_;
      stepped = true;
    }
    const double shown = ClockMs();
    pacer_.FrameShown(shown);
    delayUntilMs_ = shown + delayMs_;
    return true;
  }

  SaverApp& app_;
  Session& session_;
  double delayMs_;
  double delayUntilMs_ = 0;
  FramePacer pacer_;
  int32_t pacedRefresh_ = -1;
  uint64_t step_ = 0;
  bool initialised_ = false;
};

} // namespace

int RunWaylandSaver(SaverApp& app, const WaylandCommand& command) {
  StopSignals signals;
  int signal = 0;
  int status = HACK_EXIT_OK;
  {
    Session session(command.fullscreen);
    if (!Connect(session)) {
      return HACK_EXIT_FAILED;
    }
    TakeDesktopSnapshot(app, session);
    for (auto& output : session.outputs) {
      GiveSurface(&session, output.get());
    }
    session.surfacesGiven = true;
    Loop loop(app, session, command);
    signal = loop.Run(signals);
    if (signal < 0) {
      status = HACK_EXIT_FAILED;
      signal = 0;
    }
    if (loop.Initialised()) {
      app.notReady = true;
      EglTarget surfaceless(&session.egl);
      app.Shutdown(&surfaceless, &surfaceless);
    }
  }
  if (signal != 0) {
    EndBySignal(signal);
  }
  return status;
}
