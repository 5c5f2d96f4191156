// The off-screen render target: an OSMesa surface in memory.
#include "support/render_target.h"

#include <cstddef>

#include "gl/gl_context.h"

namespace {

OffscreenSurface surface;

} // namespace

RenderTarget::RenderTarget(int32_t width, int32_t height)
    : width(width), height(height), pixels_(static_cast<size_t>(width) * height * 4) {
  surface = OffscreenSurface{width, height, pixels_.data()};
  window_ = &surface;
  dc_ = &surface;
}

RenderTarget::~RenderTarget() = default;

std::vector<uint8_t> RenderTarget::ReadFrame() const {
  return pixels_;
}

const char* RenderTarget::ReferenceSet() {
  return "osmesa";
}
