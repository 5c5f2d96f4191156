// The program's own pixel-format scoring, apart from the system's descriptor calls.
#include "gl/gl_context.h"

namespace {

constexpr uint32_t REQUIRED_FLAGS =
    PIXEL_SUPPORT_OPENGL | PIXEL_DRAW_TO_WINDOW | PIXEL_DOUBLEBUFFER;
constexpr int32_t DRIVER_FORMAT_BONUS = 2000;
constexpr int32_t ACCELERATED_GENERIC_BONUS = 1000;

} // namespace

int32_t ScorePixelFormat(const PixelFormatTraits& traits) {
  if ((traits.flags & REQUIRED_FLAGS) != REQUIRED_FLAGS || traits.pixelType != PIXEL_TYPE_RGBA) {
    return 0;
  }
  int32_t score = traits.colorBits + 2 * traits.depthBits;
  if (traits.colorBits > 16) {
    score += (16 - traits.colorBits) / 2;
  }
  if ((traits.flags & PIXEL_GENERIC_FORMAT) == 0) {
    score += DRIVER_FORMAT_BONUS;
  } else if ((traits.flags & PIXEL_GENERIC_ACCELERATED) != 0) {
    score += ACCELERATED_GENERIC_BONUS;
  }
  return score;
}

void PixelFormatChoice::Consider(int32_t index, const PixelFormatTraits& traits) {
  const int32_t score = ScorePixelFormat(traits);
  if (score > bestScore) {
    bestScore = score;
    bestIndex = index;
  }
}
