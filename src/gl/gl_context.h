// Creating an OpenGL rendering context on a device context, with the program's own choice of
// pixel format, and the few per-platform calls the renderer makes on that context.
#pragma once

#include <cstdint>
#include <string>

#include "common/platform_types.h"
#include "common/scoped_handle.h"

// Picks and sets the best double-buffered RGBA pixel format, creates the context and makes it
// current. Shows its error box and returns false when no format can be set. pixelFormatIndex may
// be null. Where there is no window system, dc points to an OffscreenSurface.
bool SetUpGLContext(NativeDC dc, NativeGLContext* context, int32_t* pixelFormatIndex);

// Makes no context current on dc and deletes context (null is allowed).
void ReleaseGLContext(NativeDC dc, NativeGLContext context);

// A context made by SetUpGLContext, released on the device context it was made on when it goes.
struct GLContextCloser {
  using Handle = NativeGLContext;
  static Handle Invalid() { return nullptr; }
  void operator()(NativeGLContext context) const { ReleaseGLContext(dc, context); }
  NativeDC dc;
};
using ScopedGLContext = ScopedHandle<GLContextCloser>;

// The address of an extension function of the current context, or null when it has none.
void* GLFunctionAddress(const char* name);

// Shows the finished frame: SwapBuffers on a window, a finish on an off-screen surface.
void PresentFrame(NativeDC dc);

// The drawable's size in pixels: the window's client rectangle, or the off-screen surface's size.
// Writes 0 x 0 when neither can be read.
void DrawableSize(NativeWindow window, NativeDC dc, int32_t* width, int32_t* height);

// Linux back ends: the driver's vendor, renderer and version strings, read from a context of the
// back end's own (a small off-screen surface, or a small unmapped window on $DISPLAY); the window
// is not used. False when no context can be made or a string is missing.
bool ReadDriverStrings(NativeWindow window, std::string* vendor, std::string* renderer,
                       std::string* version);

// The drawing target of the off-screen build: RGBA pixels, bottom row first, owned by the caller
// and at least width * height * 4 bytes long.
struct OffscreenSurface {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
};

// Pixel-format descriptor values that decide the choice, with the flag values of the system's
// descriptor.
constexpr uint32_t PIXEL_DOUBLEBUFFER = 0x1;
constexpr uint32_t PIXEL_DRAW_TO_WINDOW = 0x4;
constexpr uint32_t PIXEL_SUPPORT_OPENGL = 0x20;
constexpr uint32_t PIXEL_GENERIC_FORMAT = 0x40;
constexpr uint32_t PIXEL_GENERIC_ACCELERATED = 0x1000;
constexpr int32_t PIXEL_TYPE_RGBA = 0;
constexpr int32_t PIXEL_TYPE_COLOR_INDEX = 1;

struct PixelFormatTraits {
  uint32_t flags = 0;
  int32_t pixelType = PIXEL_TYPE_RGBA;
  int32_t colorBits = 0;
  int32_t depthBits = 0;
};

// A format's score: colour bits plus twice the depth bits, less half the colour bits above 16,
// plus 2000 for a driver's own format or 1000 for an accelerated generic one. 0 for a format
// that cannot serve a double-buffered RGBA window.
int32_t ScorePixelFormat(const PixelFormatTraits& traits);

// Keeps the first format with the strictly greatest score above 0, as formats are offered in
// index order.
struct PixelFormatChoice {
  void Consider(int32_t index, const PixelFormatTraits& traits);

  int32_t bestIndex = 0; // 0 while nothing qualified
  int32_t bestScore = 0;
};
