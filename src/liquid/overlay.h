// The 2-D overlay pass drawn over the scene: an orthographic space in which one unit is one glyph,
// meshes drawn from their client arrays, and printf-formatted text from the bitmap font, whose
// glyphs lie in a 12 x 8 atlas. Acts only on its arguments and the current GL context.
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

// Starts the overlay pass: a width x height orthographic space, origin at the lower left. Pair it
// with EndOverlay.
HResult BeginOverlay(float width, float height);

// Ends the overlay pass begun by BeginOverlay: the scene's projection and enable bits come back.
void EndOverlay();

// Loads a column-major 4x4 matrix into the current matrix; HR_POINTER for null.
HResult LoadMatrix(const float* matrix);

// Draws a mesh from its client arrays; HR_FAIL for null, HR_INVALIDARG for an unknown kind or an
// index past the mesh's arrays.
HResult DrawMesh(QuadMesh* mesh);

// Draws printf-formatted text one glyph quad per character, from the bound atlas, in a begun
// overlay. flags bit 0 centres the text on x. HR_FALSE for an empty text, else DrawMesh's result.
HResult DrawText(float x, float y, int32_t flags, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The process's table, built on first use.
const GlyphTable& Glyphs();

// Fills mesh with one unit quad per character of text, from (x, y) rightwards; flags bit 0
// centres the text on x. HR_FALSE for an empty text (the mesh is then left alone), HR_POINTER
// for null arguments, HR_OUTOFMEMORY when the arrays cannot be had.
HResult BuildTextMesh(QuadMesh* mesh, float x, float y, int32_t flags, const char* text);
