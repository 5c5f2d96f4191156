// Where the rendering tests draw: an off-screen surface natively, a real window with its device
// context under Windows. The same frame tests run on both, each against its own references.
#pragma once

#include <cstdint>
#include <vector>

#include "common/platform_types.h"

class RenderTarget {
public:
  RenderTarget(int32_t width, int32_t height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  NativeWindow Window() const { return window_; }
  NativeDC DC() const { return dc_; }

  // The last presented frame, RGBA, bottom row first.
  std::vector<uint8_t> ReadFrame() const;

  // The name of the reference set of this drawing path.
  static const char* ReferenceSet();

  const int32_t width;
  const int32_t height;

private:
  NativeWindow window_ = nullptr;
  NativeDC dc_ = nullptr;
  std::vector<uint8_t> pixels_;
};
