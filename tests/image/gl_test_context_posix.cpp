// The texture tests' context off screen: OSMesa drawing into a small RGBA buffer.
#include <GL/osmesa.h>

#include <vector>

#include "image/gl_test_context.h"

namespace {

constexpr int SURFACE_SIZE = 16;

class OSMesaTestContext : public GLTestContext {
public:
  OSMesaTestContext() : pixels_(SURFACE_SIZE * SURFACE_SIZE * 4) {
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (context_ != nullptr && !OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE,
                                                  SURFACE_SIZE, SURFACE_SIZE)) {
      OSMesaDestroyContext(context_);
      context_ = nullptr;
    }
  }
  ~OSMesaTestContext() override {
    if (context_ != nullptr)
      OSMesaDestroyContext(context_);
  }
  bool Ready() const { return context_ != nullptr; }

private:
  std::vector<unsigned char> pixels_;
  OSMesaContext context_ = nullptr;
};

} // namespace

std::unique_ptr<GLTestContext> MakeGLTestContext() {
  auto context = std::make_unique<OSMesaTestContext>();
  if (!context->Ready())
    return nullptr;
  return context;
}
