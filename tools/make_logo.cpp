// Draws the program's logo, rings spreading under a falling drop beside the word "Meniscus", on a
// deep blue panel, and writes it as a 24-bit Windows bitmap. Two layouts: "large" (with a tag
// line, for the system information page) and "small" (for the corner of the settings dialog).
//   make_logo <out.bmp> <large|small> <width> <height> <font.ttf>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Colour {
  float r, g, b;
};

class Canvas {
public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Mixes the colour into the pixel by coverage 0..1.
  void Blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
      return;
    coverage = std::min(coverage, 1.0f);
    Colour& p = pixels_[y * width_ + x];
    p.r += (c.r - p.r) * coverage;
    p.g += (c.g - p.g) * coverage;
    p.b += (c.b - p.b) * coverage;
  }

  void Set(int x, int y, Colour c) { pixels_[y * width_ + x] = c; }

  // 24-bit BMP, rows bottom first, each padded to 4 bytes.
  bool WriteBmp(const std::string& path) const {
    const uint32_t rowBytes = (width_ * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height_;
    std::vector<uint8_t> out;
    auto put16 = [&out](uint32_t v) {
      out.push_back(v & 0xFF);
      out.push_back((v >> 8) & 0xFF);
    };
    auto put32 = [&put16](uint32_t v) {
      put16(v & 0xFFFF);
      put16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    put32(14 + 40 + imageBytes);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(width_);
    put32(height_);
    put16(1);
    put16(24);
    put32(0);
    put32(imageBytes);
    put32(3780); // 96 DPI in pixels per metre
    put32(3780);
    put32(0);
    put32(0);
    for (int y = height_ - 1; y >= 0; --y) {
      for (int x = 0; x < width_; ++x) {
        const Colour& p = pixels_[y * width_ + x];
        out.push_back(ToByte(p.b));
        out.push_back(ToByte(p.g));
        out.push_back(ToByte(p.r));
      }
      for (uint32_t pad = width_ * 3; pad < rowBytes; ++pad)
        out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), out.size());
    return static_cast<bool>(file);
  }

private:
  static uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  }

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

constexpr Colour PANEL_TOP{0.05f, 0.16f, 0.36f};
constexpr Colour PANEL_BOTTOM{0.02f, 0.42f, 0.58f};
constexpr Colour RING_COLOUR{0.62f, 0.90f, 1.0f};
constexpr Colour DROP_COLOUR{0.80f, 0.96f, 1.0f};
constexpr Colour WORD_COLOUR{1.0f, 1.0f, 1.0f};
constexpr Colour TAG_LINE{0.72f, 0.90f, 0.98f};

void FillPanel(Canvas& canvas) {
  for (int y = 0; y < canvas.Height(); ++y) {
    const float t = static_cast<float>(y) / std::max(1, canvas.Height() - 1);
    const Colour c{PANEL_TOP.r + (PANEL_BOTTOM.r - PANEL_TOP.r) * t,
                   PANEL_TOP.g + (PANEL_BOTTOM.g - PANEL_TOP.g) * t,
                   PANEL_TOP.b + (PANEL_BOTTOM.b - PANEL_TOP.b) * t};
    for (int x = 0; x < canvas.Width(); ++x)
      canvas.Set(x, y, c);
  }
  // A thin light frame keeps the panel's edge crisp against any dialog colour.
  for (int x = 0; x < canvas.Width(); ++x) {
    canvas.Blend(x, 0, RING_COLOUR, 0.5f);
    canvas.Blend(x, canvas.Height() - 1, RING_COLOUR, 0.5f);
  }
  for (int y = 0; y < canvas.Height(); ++y) {
    canvas.Blend(0, y, RING_COLOUR, 0.5f);
    canvas.Blend(canvas.Width() - 1, y, RING_COLOUR, 0.5f);
  }
}

// Coverage of a shape given as an inside test, sampled 4 x 4 times per pixel.
template <typename Inside> void FillShape(Canvas& canvas, Colour c, float opacity, Inside inside) {
  constexpr int SAMPLES = 4;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      int hits = 0;
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx)
          if (inside(x + (sx + 0.5f) / SAMPLES, y + (sy + 0.5f) / SAMPLES))
            ++hits;
      canvas.Blend(x, y, c, opacity * hits / (SAMPLES * SAMPLES));
    }
}

// Rings seen at a slant (ellipses), fading outwards, around (cx, cy).
void DrawRings(Canvas& canvas, float cx, float cy, float radius, float lineWidth) {
  for (int ring = 1; ring <= 3; ++ring) {
    const float r = radius * ring / 3.0f;
    const float opacity = 1.0f - 0.25f * (ring - 1);
    FillShape(canvas, RING_COLOUR, opacity, [=](float x, float y) {
      const float dx = (x - cx) / r, dy = (y - cy) / (r * 0.32f);
      const float d = std::sqrt(dx * dx + dy * dy) * r;
      return std::fabs(d - r) < lineWidth * 0.5f;
    });
  }
}

// A drop with a pointed top whose round part has radius r and centre (cx, cy).
void DrawDrop(Canvas& canvas, float cx, float cy, float r) {
  const float tipY = cy - r * 2.4f;
  FillShape(canvas, DROP_COLOUR, 1.0f, [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    if (dx * dx + dy * dy <= r * r)
      return true;
    if (y < cy && y > tipY)
      return std::fabs(dx) <= (y - tipY) / (cy - tipY) * r * 0.97f;
    return false;
  });
  // The highlight that makes it read as water.
  FillShape(canvas, WORD_COLOUR, 0.85f, [=](float x, float y) {
    const float dx = x - (cx - r * 0.38f), dy = y - (cy - r * 0.1f);
    return dx * dx + dy * dy <= r * r * 0.06f;
  });
}

class TextPainter {
public:
  bool Open(const char* fontPath) {
    return FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, fontPath, 0, &face_) == 0;
  }
  ~TextPainter() {
    if (face_)
      FT_Done_Face(face_);
    if (library_)
      FT_Done_FreeType(library_);
  }

  // Width in pixels of the text at the pixel size.
  int Measure(const std::string& text, int pixelSize) {
    FT_Set_Pixel_Sizes(face_, 0, pixelSize);
    int width = 0;
    for (char ch : text)
      if (FT_Load_Char(face_, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT) == 0)
        width += face_->glyph->advance.x >> 6;
    return width;
  }

  // Draws the text with its baseline at y, starting at x.
  void Draw(Canvas& canvas, const std::string& text, int pixelSize, int x, int baseline, Colour c) {
    FT_Set_Pixel_Sizes(face_, 0, pixelSize);
    for (char ch : text) {
      if (FT_Load_Char(face_, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0)
        continue;
      const FT_GlyphSlot g = face_->glyph;
      for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          const uint8_t a = g->bitmap.buffer[row * g->bitmap.pitch + col];
          canvas.Blend(x + g->bitmap_left + col, baseline - g->bitmap_top + row, c, a / 255.0f);
        }
      x += g->advance.x >> 6;
    }
  }

private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Largest pixel size (at most `limit`) at which the text fits in `width` pixels.
int FittingSize(TextPainter& painter, const std::string& text, int width, int limit) {
  int size = limit;
  while (size > 6 && painter.Measure(text, size) > width)
    --size;
  return size;
}

void DrawLogo(Canvas& canvas, TextPainter& painter, bool large) {
  FillPanel(canvas);
  const float h = static_cast<float>(canvas.Height());
  const float markWidth = h * (large ? 0.95f : 0.9f);
  const float cx = markWidth * 0.55f, cy = h * 0.72f;
  DrawRings(canvas, cx, cy, markWidth * 0.46f, std::max(1.2f, h / 55.0f));
  DrawDrop(canvas, cx, h * 0.47f, h * 0.11f);

  const std::string word = "Meniscus";
  const int textLeft = static_cast<int>(markWidth + h * 0.08f);
  const int textWidth = canvas.Width() - textLeft - static_cast<int>(h * 0.1f);
  const int wordSize = FittingSize(painter, word, textWidth, static_cast<int>(h * 0.42f));
  if (!large) {
    painter.Draw(canvas, word, wordSize, textLeft, static_cast<int>(h * 0.5f + wordSize * 0.36f),
                 WORD_COLOUR);
    return;
  }
  const std::string tagLine = "liquid screen saver";
  const int wordBaseline = static_cast<int>(h * 0.52f);
  painter.Draw(canvas, word, wordSize, textLeft, wordBaseline, WORD_COLOUR);
  const int tagSize = FittingSize(painter, tagLine, textWidth, static_cast<int>(h * 0.14f));
  painter.Draw(canvas, tagLine, tagSize, textLeft + 2, wordBaseline + tagSize + h * 0.08f,
               TAG_LINE);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: make_logo <out.bmp> <large|small> <width> <height> <font.ttf>\n";
    return 2;
  }
  const bool large = std::strcmp(argv[2], "large") == 0;
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  if (width < 16 || height < 16 || width > 2048 || height > 2048) {
    std::cerr << "make_logo: width and height must be 16 to 2048\n";
    return 2;
  }
  TextPainter painter;
  if (!painter.Open(argv[5])) {
    std::cerr << "make_logo: cannot open the font " << argv[5] << "\n";
    return 1;
  }
  Canvas canvas(width, height);
  DrawLogo(canvas, painter, large);
  if (!canvas.WriteBmp(argv[1])) {
    std::cerr << "make_logo: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
