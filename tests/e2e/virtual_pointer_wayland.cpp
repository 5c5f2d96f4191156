// A pointer of the test's own on a Wayland compositor, through the wlr-virtual-pointer protocol:
// "virtual_pointer_wayland move" moves it to a new place, "virtual_pointer_wayland button" clicks
// its left button, every 50 ms until SIGTERM or SIGINT, or for at most 60 s. A compositor makes
// a device of it, which its clients see come only some time after; the test stops the helper
// once it has seen what the input did.
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

constexpr uint32_t LEFT_BUTTON = 0x110; // BTN_LEFT of <linux/input-event-codes.h>
constexpr int STEP_MS = 50;
constexpr int MOST_STEPS = 60000 / STEP_MS;
constexpr uint32_t EXTENT = 1000;

volatile sig_atomic_t stopped = 0;

void OnStop(int) {
  stopped = 1;
}

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {OnGlobal, OnGlobalRemove};

void Sleep(int ms) {
  timespec wait = {0, ms * 1000000L};
  nanosleep(&wait, nullptr);
}

} // namespace

int main(int argc, char** argv) {
  const bool move = argc == 2 && std::strcmp(argv[1], "move") == 0;
  const bool click = argc == 2 && std::strcmp(argv[1], "button") == 0;
  if (!move && !click) {
    std::fprintf(stderr, "usage: %s move|button\n", argv[0]);
    return 2;
  }
  signal(SIGTERM, OnStop);
  signal(SIGINT, OnStop);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: no Wayland compositor\n", argv[0]);
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &REGISTRY_LISTENER, &globals);
  wl_display_roundtrip(display);
  if (globals.manager == nullptr) {
    std::fprintf(stderr, "%s: the compositor offers no virtual pointer\n", argv[0]);
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  for (int step = 0; step < MOST_STEPS && stopped == 0; ++step) {
    const uint32_t time = static_cast<uint32_t>(step * STEP_MS);
    if (move) {
      // Every place differs from the one before.
      const uint32_t x = 100 + (static_cast<uint32_t>(step) * 37) % 800;
      const uint32_t y = 100 + (static_cast<uint32_t>(step) * 53) % 800;
      zwlr_virtual_pointer_v1_motion_absolute(pointer, time, x, y, EXTENT, EXTENT);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else {
      zwlr_virtual_pointer_v1_button(pointer, time, LEFT_BUTTON, WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, time + 1, LEFT_BUTTON,
                                     WL_POINTER_BUTTON_STATE_RELEASED);
      zwlr_virtual_pointer_v1_frame(pointer);
    }
    if (wl_display_flush(display) < 0) {
      break;
    }
    Sleep(STEP_MS);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
