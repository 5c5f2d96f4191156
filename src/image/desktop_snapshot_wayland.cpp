// The desktop snapshot on Wayland: each output copied by the compositor into a shared-memory
// buffer (wlr-screencopy, offered by wlroots compositors), before the program shows a surface,
// then all of them sampled into the power-of-two RGB layout, bottom row first, over their
// bounding box. The copies run on an event queue of their own, so that nothing else of the
// connection is dispatched meanwhile.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "image/desktop_snapshot.h"
#include "image/desktop_snapshot_wayland.h"
#include "wlr-screencopy-unstable-v1-client.h"

namespace {

constexpr const char* PROGRAM = "meniscus-wayland";
constexpr uint32_t SHM_VERSION = 1;

wl_display* snapshotConnection = nullptr;
zwlr_screencopy_manager_v1* snapshotManager = nullptr;
std::vector<SnapshotOutput> snapshotOutputs;

// One output's copy: the buffer the compositor fills, and how to read it.
struct OutputCopy {
  SnapshotOutput place;
  uint32_t format = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  bool bufferOffered = false;
  bool bufferDone = false;
  bool yInverted = false;
  bool ready = false;
  bool failed = false;
  uint8_t* pixels = nullptr;
  size_t bytes = 0;
  wl_buffer* buffer = nullptr;

  ~OutputCopy() {
    if (buffer != nullptr) {
      wl_buffer_destroy(buffer);
    }
    if (pixels != nullptr) {
      munmap(pixels, bytes);
    }
  }

  // The pixel at x, y of the output as R, G, B.
  void Read(int32_t x, int32_t y, uint8_t* rgb) const {
    const int32_t row = yInverted ? height - 1 - y : y;
    const uint8_t* p = pixels + size_t(row) * size_t(stride) + size_t(x) * 4;
    // Both formats are 32-bit words in memory order: XRGB's bytes are B, G, R, X.
    const bool bgr = format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888;
    rgb[0] = bgr ? p[2] : p[0];
    rgb[1] = p[1];
    rgb[2] = bgr ? p[0] : p[2];
  }
};

bool Readable(uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
         format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
              uint32_t height, uint32_t stride) {
  auto* copy = static_cast<OutputCopy*>(data);
  if (!copy->bufferOffered && Readable(format)) {
    copy->format = format;
    copy->width = static_cast<int32_t>(width);
    copy->height = static_cast<int32_t>(height);
    copy->stride = static_cast<int32_t>(stride);
    copy->bufferOffered = true;
  }
}

void OnFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<OutputCopy*>(data)->yInverted =
      (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void OnReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  static_cast<OutputCopy*>(data)->ready = true;
}

void OnFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<OutputCopy*>(data)->failed = true;
}

void OnDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}

void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<OutputCopy*>(data)->bufferDone = true;
}

const zwlr_screencopy_frame_v1_listener FRAME_LISTENER = {OnBuffer, OnFlags,  OnReady,     OnFailed,
                                                          OnDamage, OnDmabuf, OnBufferDone};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    *static_cast<wl_shm**>(data) =
        static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, SHM_VERSION));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {OnGlobal, OnGlobalRemove};

// A shared-memory buffer of the size and format the compositor offered.
bool MakeBuffer(wl_shm* shm, OutputCopy* copy) {
  copy->bytes = size_t(copy->stride) * size_t(copy->height);
  const int fd = memfd_create("meniscus-snapshot", MFD_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  bool made = false;
  if (ftruncate(fd, static_cast<off_t>(copy->bytes)) == 0) {
    void* mapped = mmap(nullptr, copy->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped != MAP_FAILED) {
      copy->pixels = static_cast<uint8_t*>(mapped);
      wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(copy->bytes));
      copy->buffer =
          wl_shm_pool_create_buffer(pool, 0, copy->width, copy->height, copy->stride, copy->format);
      wl_shm_pool_destroy(pool);
      made = true;
    }
  }
  close(fd);
  return made;
}

// Runs the queue until condition holds; false when the connection fails first.
template <typename Condition> bool DispatchUntil(wl_event_queue* queue, Condition condition) {
  while (!condition()) {
    if (wl_display_dispatch_queue(snapshotConnection, queue) < 0) {
      return false;
    }
  }
  return true;
}

// Copies one output; false when the compositor refuses or offers no format read here.
bool CopyOutput(zwlr_screencopy_manager_v1* manager, wl_shm* shm, wl_event_queue* queue,
                OutputCopy* copy) {
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output(manager, 0, copy->place.output);
  zwlr_screencopy_frame_v1_add_listener(frame, &FRAME_LISTENER, copy);
  // Version 3 lists every buffer type and ends the list; older versions offer one shm buffer.
  const bool listed = zwlr_screencopy_manager_v1_get_version(manager) >= 3;
  bool copied = DispatchUntil(
      queue, [&] { return copy->failed || (listed ? copy->bufferDone : copy->bufferOffered); });
  copied = copied && !copy->failed && copy->bufferOffered && MakeBuffer(shm, copy);
  if (copied) {
    zwlr_screencopy_frame_v1_copy(frame, copy->buffer);
    copied = DispatchUntil(queue, [&] { return copy->ready || copy->failed; }) && copy->ready;
  }
  zwlr_screencopy_frame_v1_destroy(frame);
  return copied;
}

// The copies sampled over their bounding box, as SnapshotDesktop hands them out.
bool SampleCopies(const std::vector<std::unique_ptr<OutputCopy>>& copies, uint8_t** pixels,
                  int32_t* width, int32_t* height) {
  int32_t left = copies[0]->place.x, top = copies[0]->place.y;
  int32_t right = left + copies[0]->place.width, bottom = top + copies[0]->place.height;
  for (const auto& copy : copies) {
    left = copy->place.x < left ? copy->place.x : left;
    top = copy->place.y < top ? copy->place.y : top;
    right = copy->place.x + copy->place.width > right ? copy->place.x + copy->place.width : right;
    bottom =
        copy->place.y + copy->place.height > bottom ? copy->place.y + copy->place.height : bottom;
  }
  const int32_t boxWidth = right - left;
  const int32_t boxHeight = bottom - top;
  const int32_t snapshotWidth = SnapshotSide(boxWidth);
  const int32_t snapshotHeight = SnapshotSide(boxHeight);
  std::unique_ptr<uint8_t[]> rgb(new (std::nothrow)
                                     uint8_t[size_t(snapshotWidth) * size_t(snapshotHeight) * 3]());
  if (!rgb) {
    return false;
  }
  uint8_t* out = rgb.get();
  for (int32_t row = 0; row < snapshotHeight; ++row) {
    // Row 0 is the bottom of the desktop.
    const int32_t y =
        top + SnapshotSourceCoordinate(snapshotHeight - 1 - row, snapshotHeight, boxHeight);
    for (int32_t column = 0; column < snapshotWidth; ++column, out += 3) {
      const int32_t x = left + SnapshotSourceCoordinate(column, snapshotWidth, boxWidth);
      for (const auto& copy : copies) {
        const SnapshotOutput& place = copy->place;
        if (x >= place.x && x < place.x + place.width && y >= place.y &&
            y < place.y + place.height) {
          copy->Read(int32_t(int64_t(x - place.x) * copy->width / place.width),
                     int32_t(int64_t(y - place.y) * copy->height / place.height), out);
          break;
        }
      }
    }
  }
  *pixels = rgb.release();
  *width = snapshotWidth;
  *height = snapshotHeight;
  return true;
}

bool SayOnce(const char* reason) {
  std::fprintf(stderr, "%s: %s; the surface shows the chrome map instead of the desktop.\n",
               PROGRAM, reason);
  return false;
}

// Copies every output, on the queue; false when one cannot be copied.
bool CopyOutputs(wl_display* wrapped, wl_event_queue* queue,
                 std::vector<std::unique_ptr<OutputCopy>>* copies) {
  wl_shm* shm = nullptr;
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_registry_add_listener(registry, &REGISTRY_LISTENER, &shm);
  wl_display_roundtrip_queue(snapshotConnection, queue);
  auto* manager =
      static_cast<zwlr_screencopy_manager_v1*>(wl_proxy_create_wrapper(snapshotManager));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(manager), queue);
  bool copied = shm != nullptr;
  for (const SnapshotOutput& place : snapshotOutputs) {
    if (!copied) {
      break;
    }
    if (place.width <= 0 || place.height <= 0) {
      continue;
    }
    copies->push_back(std::make_unique<OutputCopy>());
    copies->back()->place = place;
    copied = CopyOutput(manager, shm, queue, copies->back().get());
  }
  wl_proxy_wrapper_destroy(manager);
  if (shm != nullptr) {
    wl_shm_destroy(shm);
  }
  wl_registry_destroy(registry);
  return copied && !copies->empty();
}

} // namespace

void SetDesktopSnapshotOutputs(wl_display* connection, zwlr_screencopy_manager_v1* manager,
                               const std::vector<SnapshotOutput>& outputs) {
  snapshotConnection = connection;
  snapshotManager = manager;
  snapshotOutputs = outputs;
}

bool SnapshotDesktop(uint8_t** pixels, int32_t* width, int32_t* height) {
  if (snapshotConnection == nullptr) {
    return false;
  }
  if (snapshotManager == nullptr) {
    return SayOnce("the compositor offers no screen copy (wlr-screencopy)");
  }
  wl_event_queue* queue = wl_display_create_queue(snapshotConnection);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(snapshotConnection));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  std::vector<std::unique_ptr<OutputCopy>> copies;
  const bool copied = CopyOutputs(wrapped, queue, &copies);
  const bool taken = copied && SampleCopies(copies, pixels, width, height);
  copies.clear();
  wl_proxy_wrapper_destroy(wrapped);
  wl_event_queue_destroy(queue);
  return taken || SayOnce("the compositor did not copy the desktop");
}
