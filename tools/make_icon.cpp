// Draws the program's icon, a lit drop of water over rings, and writes it as a .ico file with
// 16, 32 and 48 pixel images (32-bit colour with alpha).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Coverage of the drop at (x, y) in unit coordinates (0..1, y down): a circle with a pointed top.
float DropCoverage(float x, float y) {
  const float cx = 0.5f, cy = 0.62f, r = 0.3f;
  const float dx = x - cx, dy = y - cy;
  if (dx * dx + dy * dy <= r * r)
    return 1.0f;
  // The cone from the tip at (0.5, 0.08) to the circle's tangents.
  if (y < cy && y > 0.08f) {
    const float halfWidth = (y - 0.08f) / (cy - 0.08f) * r * 0.98f;
    if (std::fabs(dx) <= halfWidth)
      return 1.0f;
  }
  return 0.0f;
}

// One BGRA pixel of the icon, sampled 4 x 4 times for smooth edges.
void Shade(int size, int px, int py, uint8_t* bgra) {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr int SAMPLES = 4;
  for (int sy = 0; sy < SAMPLES; ++sy)
    for (int sx = 0; sx < SAMPLES; ++sx) {
      const float x = (px + (sx + 0.5f) / SAMPLES) / size;
      const float y = (py + (sy + 0.5f) / SAMPLES) / size;
      if (DropCoverage(x, y) > 0) {
        const float light = std::max(0.0f, 1.0f - std::hypot(x - 0.4f, y - 0.5f) * 2.2f);
        const float highlight = std::hypot(x - 0.4f, y - 0.52f) < 0.07f ? 1.0f : 0.0f;
        r += 0.10f + 0.5f * light + highlight;
        g += 0.35f + 0.5f * light + highlight;
        b += 0.85f + 0.15f * light + highlight;
        a += 1;
      }
    }
  const float alpha = a / (SAMPLES * SAMPLES);
  // Straight (not premultiplied) colour, as icons carry it.
  bgra[0] = a > 0 ? static_cast<uint8_t>(std::min(255.0f, b / a * 255.0f)) : 0;
  bgra[1] = a > 0 ? static_cast<uint8_t>(std::min(255.0f, g / a * 255.0f)) : 0;
  bgra[2] = a > 0 ? static_cast<uint8_t>(std::min(255.0f, r / a * 255.0f)) : 0;
  bgra[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
}

std::vector<uint8_t> IconImage(int size) {
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, size);
  Put32(out, size * 2); // colour and mask
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i)
    Put32(out, 0);
  for (int row = size - 1; row >= 0; --row)
    for (int x = 0; x < size; ++x) {
      uint8_t bgra[4];
      Shade(size, x, row, bgra);
      out.insert(out.end(), bgra, bgra + 4);
    }
  const int maskStride = (size + 31) / 32 * 4;
  out.insert(out.end(), static_cast<size_t>(maskStride) * size, 0);
  return out;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon OUTPUT.ico\n";
    return 2;
  }
  const int sizes[] = {16, 32, 48};
  std::vector<std::vector<uint8_t>> images;
  for (int size : sizes)
    images.push_back(IconImage(size));

  std::vector<uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<uint32_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<uint8_t>(sizes[i]));
    file.push_back(static_cast<uint8_t>(sizes[i]));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images)
    file.insert(file.end(), image.begin(), image.end());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}
