// The measures of a frame and the pictures the frame tests share.
#include "saver_frame.h"

#include <cstdlib>

#include "support/png_file.h"

namespace {

double scriptedMs = 0;

} // namespace

const std::string& WriteCustomPicture(const ScratchFile& file) {
  constexpr int32_t SIDE = 128;
  std::vector<uint8_t> pixels(SIDE * SIDE * 3);
  for (int32_t y = 0; y < SIDE; ++y) {
    for (int32_t x = 0; x < SIDE; ++x) {
      uint8_t* pixel = &pixels[(y * SIDE + x) * 3];
      const bool light = ((x / 16) + (y / 16)) % 2 == 0;
      pixel[0] = static_cast<uint8_t>(light ? 240 : 40 + x);
      pixel[1] = static_cast<uint8_t>(light ? 200 : 60 + y);
      pixel[2] = static_cast<uint8_t>(light ? 60 : 200);
    }
  }
  WritePng(file.Path(), pixels.data(), SIDE, SIDE, 3);
  return file.Path();
}

double ScriptedClock() {
  scriptedMs += 16;
  return scriptedMs;
}

void RestartScriptedClock() {
  scriptedMs = 0;
}

int32_t Brightest(const std::vector<uint8_t>& frame) {
  int32_t best = 0;
  for (size_t k = 0; k < frame.size(); k += 4) {
    const int32_t sum = frame[k] + frame[k + 1] + frame[k + 2];
    best = sum > best ? sum : best;
  }
  return best;
}

// How many pixels of two frames differ in any channel by more than `by`.
int64_t PixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int by) {
  int64_t count = 0;
  for (size_t k = 0; k < a.size(); k += 4) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) {
      differs = differs || std::abs(a[k + c] - b[k + c]) > by;
    }
    count += differs ? 1 : 0;
  }
  return count;
}
