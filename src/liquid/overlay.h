// The overlay's bitmap font: where each character's glyph lies in the 12 x 8 atlas, and the
// building of a text's glyph quads. The drawing itself is TextureManager's (texture_manager.h).
#pragma once

#include <cstdint>

#include "common/result.h"

class QuadMesh;

constexpr int32_t GLYPH_TABLE_SIZE = 128;
constexpr int32_t TEXT_BUFFER_SIZE = 1024;

// Texture coordinates of one glyph: bottom-left, bottom-right, top-right, top-left. All zero for
// a character without a glyph.
struct GlyphEntry {
  float u[4];
  float v[4];
};

struct GlyphTable {
  GlyphEntry entries[GLYPH_TABLE_SIZE];
};

// Ends the overlay pass begun by TextureManager::BeginOverlay: the scene's projection and enable
// bits come back.
void EndOverlay();

// The process's table, built on first use.
const GlyphTable& Glyphs();

// Fills mesh with one unit quad per character of text, from (x, y) rightwards; flags bit 0
// centres the text on x. HR_FALSE for an empty text (the mesh is then left alone), HR_POINTER
// for null arguments, HR_OUTOFMEMORY when the arrays cannot be had.
HResult BuildTextMesh(QuadMesh* mesh, float x, float y, int32_t flags, const char* text);
