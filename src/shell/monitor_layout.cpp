// The surfaces' layout over the monitors of the saver window.
#include "shell/monitor_layout.h"

#include <algorithm>

namespace {

int32_t Width(const ScreenRect& rect) {
  return rect.right - rect.left;
}

int32_t Height(const ScreenRect& rect) {
  return rect.bottom - rect.top;
}

bool IsEmpty(const ScreenRect& rect) {
  return Width(rect) <= 0 || Height(rect) <= 0;
}

ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// OpenGL counts the window's rows from the bottom.
DrawRect InWindow(const ScreenRect& window, const ScreenRect& rect) {
  return {rect.left - window.left, window.bottom - rect.bottom, Width(rect), Height(rect)};
}

SurfaceViewport ViewportOver(const ScreenRect& window, const ScreenRect& rect, float aspectScale) {
  SurfaceViewport viewport;
  viewport.area = InWindow(window, rect);
  viewport.aspectScale = aspectScale;
  const float windowWidth = static_cast<float>(Width(window));
  const float windowHeight = static_cast<float>(Height(window));
  viewport.textureLeft = static_cast<float>(viewport.area.x) / windowWidth;
  viewport.textureBottom = static_cast<float>(viewport.area.y) / windowHeight;
  viewport.textureWidth = static_cast<float>(viewport.area.width) / windowWidth;
  viewport.textureHeight = static_cast<float>(viewport.area.height) / windowHeight;
  return viewport;
}

// How much wider than the primary monitor the box is, shape for shape; exactly 1 for the same
// shape, so that a single monitor draws as it always has.
float AspectScale(const ScreenRect& box, const ScreenRect& primary) {
  const double boxShape = static_cast<double>(Width(box)) * Height(primary);
  const double primaryShape = static_cast<double>(Height(box)) * Width(primary);
  return static_cast<float>(boxShape / primaryShape);
}

} // namespace

MonitorLayout LayOutMonitors(const ScreenRect& window, const ScreenRect* monitors, int32_t count,
                             int32_t primary, int32_t mode) {
  MonitorLayout layout;
  if (IsEmpty(window))
    return layout;
  ScreenRect kept[MAX_MONITORS];
  int32_t keptCount = 0;
  int32_t keptPrimary = 0;
  for (int32_t i = 0; monitors != nullptr && i < count && keptCount < MAX_MONITORS; ++i) {
    const ScreenRect clipped = Intersection(window, monitors[i]);
    if (IsEmpty(clipped))
      continue;
    if (i == primary)
      keptPrimary = keptCount;
    kept[keptCount++] = clipped;
  }
  if (keptCount == 0)
    kept[keptCount++] = window;
  const ScreenRect& primaryRect = kept[keptPrimary];
  layout.overlay = InWindow(window, primaryRect);

  switch (mode) {
  case MultiMonitorAcross: {
    ScreenRect box = kept[0];
    for (int32_t i = 1; i < keptCount; ++i)
      box = Union(box, kept[i]);
    layout.viewports[layout.viewportCount++] =
        ViewportOver(window, box, AspectScale(box, primaryRect));
    break;
  }
  case MultiMonitorPrimaryOnly:
    layout.viewports[layout.viewportCount++] = ViewportOver(window, primaryRect, 1.0f);
    break;
  default:
    for (int32_t i = 0; i < keptCount; ++i)
      layout.viewports[layout.viewportCount++] = ViewportOver(window, kept[i], 1.0f);
    break;
  }
  return layout;
}

MonitorLayout SingleViewportLayout(int32_t width, int32_t height) {
  const ScreenRect whole{0, 0, width, height};
  return LayOutMonitors(whole, &whole, 1, 0, MultiMonitorEach);
}
