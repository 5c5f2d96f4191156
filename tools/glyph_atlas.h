// The built-in glyph atlas: a 256 x 256 RGBA picture of 12 x 8 cells, one glyph a cell in the
// overlay's glyph order, each texel R = G = B = A = coverage.
#pragma once

#include <string>

class Image;

constexpr int ATLAS_SIZE = 256;
constexpr int ATLAS_COLUMNS = 12;
constexpr int ATLAS_ROWS = 8;
constexpr int ATLAS_CELLS = ATLAS_COLUMNS * ATLAS_ROWS;

// The character of each cell: space to tilde in code order, an apostrophe in cell 64 where the
// grave accent would stand, and a second double quote in cell 94 before the tilde.
char AtlasCharacter(int cell);

// Rasterizes the glyphs of the font file (anti-aliased, centred in their cells on a common
// baseline) and names the picture "Glyph Atlas". Prints why and returns false when the font
// cannot be read.
bool DrawGlyphAtlas(const std::string& fontPath, Image* image);
