// Where the surface is drawn inside the saver window when the window spans several monitors: one
// viewport per monitor, one over all of them, or the primary monitor's alone, worked out from the
// monitors' rectangles so that the drawing code never looks at the screen itself.
#pragma once

#include <cstdint>

#include "common/framework_settings.h"

// The most monitors a layout holds; further monitors are left out.
constexpr int32_t MAX_MONITORS = 16;

// A rectangle in screen coordinates: y grows downwards, right and bottom are exclusive, and the
// origin is the primary monitor's top-left corner (so other monitors may have negative origins).
struct ScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A rectangle of the drawable in OpenGL's window coordinates: from its bottom-left corner, y up.
struct DrawRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// One surface to draw.
struct SurfaceViewport {
  DrawRect area;
  // The camera's aspect ratio is the usual one times this: 1 for a monitor of its own, the
  // bounding box's shape over the primary monitor's across all monitors.
  float aspectScale = 1.0f;
  // The part of a picture of the whole window (the desktop snapshot) that this surface
  // reflects, in texture coordinates: from the picture's bottom-left corner, 0 to 1.
  float textureLeft = 0.0f;
  float textureBottom = 0.0f;
  float textureWidth = 1.0f;
  float textureHeight = 1.0f;
};

struct MonitorLayout {
  int32_t viewportCount = 0; // 0: nothing laid out yet
  SurfaceViewport viewports[MAX_MONITORS];
  // Where overlays such as the frame rate go: the primary monitor's part of the drawable.
  DrawRect overlay;
};

// Lays the surfaces out in a window at `window` (screen coordinates) over `count` monitors, of
// which monitors[primary] is the primary one. Monitors are clipped to the window; those left
// empty are dropped, and so are those beyond MAX_MONITORS. With no monitor inside the window
// (none given, or none overlapping), the whole window is one monitor, the primary. A primary
// index out of range means the first monitor kept. Parts of the window no viewport covers are
// gaps, to be cleared to black.
MonitorLayout LayOutMonitors(const ScreenRect& window, const ScreenRect* monitors, int32_t count,
                             int32_t primary, int32_t mode);

// The layout of a drawable of width x height that is a monitor of its own (the preview, a test's
// surface): one viewport over all of it.
MonitorLayout SingleViewportLayout(int32_t width, int32_t height);
