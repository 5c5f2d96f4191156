// Glyph atlas rasterization with FreeType. One pixel size serves every glyph: the largest at
// which all of them fit their cells with a margin, so that the texture filter never pulls a
// neighbour's ink into a glyph.
#include "glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/image.h"

namespace {

constexpr int APOSTROPHE_CELL = 64;
constexpr int EXTRA_QUOTE_CELL = 94;
constexpr float CELL_WIDTH = static_cast<float>(ATLAS_SIZE) / ATLAS_COLUMNS;
constexpr int CELL_HEIGHT = ATLAS_SIZE / ATLAS_ROWS;
constexpr int MARGIN = 2;
constexpr int LARGEST_PIXEL_SIZE = 40;
constexpr int SMALLEST_PIXEL_SIZE = 8;
constexpr char ATLAS_NAME[] = "Glyph Atlas";

// The ink extent of the whole set at one size, in pixels from the pen position and baseline.
struct Extent {
  int widest = 0;
  int top = 0;
  int bottom = 0;
};

class FontFace {
public:
  ~FontFace() {
    if (face_ != nullptr)
      FT_Done_Face(face_);
    if (library_ != nullptr)
      FT_Done_FreeType(library_);
  }

  bool Open(const std::string& path) {
    return FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, path.c_str(), 0, &face_) == 0;
  }

  bool SetSize(int pixels) {
    return FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) == 0;
  }

  // Renders a character's coverage; null when the font has no glyph for it.
  FT_GlyphSlot Render(char character) {
    const FT_UInt index = FT_Get_Char_Index(face_, static_cast<unsigned char>(character));
    if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      return nullptr;
    }
    return face_->glyph;
  }

private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

bool MeasureSet(FontFace& font, Extent* extent) {
  *extent = {};
  for (int cell = 0; cell < ATLAS_CELLS; ++cell) {
    FT_GlyphSlot glyph = font.Render(AtlasCharacter(cell));
    if (glyph == nullptr)
      return false;
    extent->widest = std::max(extent->widest, static_cast<int>(glyph->bitmap.width));
    extent->top = std::max(extent->top, glyph->bitmap_top);
    extent->bottom =
        std::max(extent->bottom, static_cast<int>(glyph->bitmap.rows) - glyph->bitmap_top);
  }
  return true;
}

bool Fits(const Extent& extent) {
  return extent.widest + 2 * MARGIN <= static_cast<int>(CELL_WIDTH) - 1 &&
         extent.top + extent.bottom + 2 * MARGIN <= CELL_HEIGHT;
}

// Copies the glyph's coverage into its cell of the top-row-first canvas, kept inside the cell.
void PlaceGlyph(FT_GlyphSlot glyph, int cell, int baseline, uint8_t* canvas) {
  const int column = cell % ATLAS_COLUMNS;
  const int row = cell / ATLAS_COLUMNS;
  const int cellLeft = static_cast<int>(std::ceil(column * CELL_WIDTH));
  const int cellRight = static_cast<int>(std::floor((column + 1) * CELL_WIDTH)) - 1;
  const float centre = (column + 0.5f) * CELL_WIDTH;
  // The advance box is centred, which keeps a monospaced font's own placement of "." or ",".
  const float advance = static_cast<float>(glyph->advance.x) / 64.0f;
  int left = static_cast<int>(std::lround(centre - advance / 2)) + glyph->bitmap_left;
  const auto width = static_cast<int>(glyph->bitmap.width);
  left = std::max(cellLeft + MARGIN, std::min(left, cellRight - MARGIN - width + 1));
  const int top = row * CELL_HEIGHT + baseline - glyph->bitmap_top;
  for (int y = 0; y < static_cast<int>(glyph->bitmap.rows); ++y) {
    const uint8_t* source = glyph->bitmap.buffer + y * glyph->bitmap.pitch;
    std::memcpy(canvas + (top + y) * ATLAS_SIZE + left, source, static_cast<size_t>(width));
  }
}

} // namespace

char AtlasCharacter(int cell) {
  if (cell == APOSTROPHE_CELL)
    return '\'';
  if (cell == EXTRA_QUOTE_CELL)
    return '"';
  if (cell > EXTRA_QUOTE_CELL)
    return '~';
  return static_cast<char>(' ' + cell);
}

bool DrawGlyphAtlas(const std::string& fontPath, Image* image) {
  FontFace font;
  if (!font.Open(fontPath)) {
    std::fprintf(stderr, "tex_tool: cannot read the font %s\n", fontPath.c_str());
    return false;
  }
  Extent extent;
  int size = LARGEST_PIXEL_SIZE;
  for (; size >= SMALLEST_PIXEL_SIZE; --size) {
    if (!font.SetSize(size) || !MeasureSet(font, &extent)) {
      std::fprintf(stderr, "tex_tool: the font %s lacks ASCII glyphs\n", fontPath.c_str());
      return false;
    }
    if (Fits(extent))
      break;
  }
  // The set's ink box, centred in the cell height, fixes one baseline for every glyph.
  const int baseline = (CELL_HEIGHT - extent.top - extent.bottom) / 2 + extent.top;
  std::vector<uint8_t> canvas(ATLAS_SIZE * ATLAS_SIZE, 0);
  for (int cell = 0; cell < ATLAS_CELLS; ++cell) {
    PlaceGlyph(font.Render(AtlasCharacter(cell)), cell, baseline, canvas.data());
  }
  auto* pixels = new uint8_t[ATLAS_SIZE * ATLAS_SIZE * 4];
  for (int y = 0; y < ATLAS_SIZE; ++y) {
    // Image rows run bottom first.
    const uint8_t* source = canvas.data() + (ATLAS_SIZE - 1 - y) * ATLAS_SIZE;
    for (int x = 0; x < ATLAS_SIZE; ++x)
      std::memset(pixels + (y * ATLAS_SIZE + x) * 4, source[x], 4);
  }
  image->ClearPixels();
  image->pixels = pixels;
  image->width = ATLAS_SIZE;
  image->height = ATLAS_SIZE;
  image->channels = 4;
  return image->SetName(ATLAS_NAME);
}
