// The 2-D overlay pass over the scene: an orthographic space in which one unit is one glyph,
// meshes drawn from their client arrays, and printf-formatted text from the bitmap-font atlas.
#include "liquid/overlay.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/opengl.h"
#include "image/quad_mesh.h"

namespace {

constexpr int32_t ATLAS_COLUMNS = 12;
constexpr int32_t ATLAS_ROWS = 8;
constexpr int32_t GLYPH_COUNT = ATLAS_COLUMNS * ATLAS_ROWS;
constexpr int32_t APOSTROPHE_CELL = 64;
constexpr int32_t EXTRA_QUOTE_CELL = 94;
constexpr int32_t TEXT_CENTRED = 1;
constexpr int32_t QUADS_KIND = 9;

// The OpenGL primitive of each PrimitiveKind.
constexpr GLenum PRIMITIVES[PRIMITIVE_KIND_COUNT] = {
    GL_POINTS,         GL_POINTS,       GL_LINE_STRIP, GL_LINE_LOOP,  GL_LINES,
    GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_TRIANGLES,  GL_QUAD_STRIP, GL_QUADS};

// The character in each cell of the atlas: space to tilde, an apostrophe where the grave accent
// would stand, and a second double quote before the tilde.
char GlyphCharacter(int32_t cell) {
  if (cell < APOSTROPHE_CELL) {
    return static_cast<char>(' ' + cell);
  }
  if (cell == APOSTROPHE_CELL) {
    return '\'';
  }
  if (cell < EXTRA_QUOTE_CELL) {
    return static_cast<char>(' ' + cell);
  }
  return cell == EXTRA_QUOTE_CELL ? '"' : '~';
}

GlyphTable BuildGlyphTable() {
  GlyphTable table = {};
  const float du = 1.0f / ATLAS_COLUMNS;
  const float dv = 1.0f / ATLAS_ROWS;
  for (int32_t cell = 0; cell < GLYPH_COUNT; ++cell) {
    const float across = static_cast<float>(cell) * du;
    const float row = std::floor(across);
    const float u0 = across - row;
    const float rowV = row * dv;
    const float vt = 1.0f - (rowV - std::floor(rowV));
    const float vb = vt - dv;
    const float u1 = u0 + du;
    // A character that stands twice keeps its later cell.
    table.entries[static_cast<unsigned char>(GlyphCharacter(cell))] =
        GlyphEntry{{u0, u1, u1, u0}, {vb, vb, vt, vt}};
  }
  return table;
}

const GlyphEntry& GlyphOf(char character) {
  static const GlyphEntry none = {};
  const auto code = static_cast<unsigned char>(character);
  return code < GLYPH_TABLE_SIZE ? Glyphs().entries[code] : none;
}

void SetClientArray(bool enabled, GLenum array) {
  if (enabled) {
    glEnableClientState(array);
  } else {
    glDisableClientState(array);
  }
}

// The number of whole vertices an array of `floatsPerVertex` holds.
int32_t VertexCapacity(const FloatArray& array, int32_t floatsPerVertex) {
  return array.data != nullptr ? array.used / floatsPerVertex : 0;
}

// True when every index names a vertex that each enabled array holds, so GL reads nothing
// beyond them.
bool IndicesInRange(QuadMesh& mesh) {
  int64_t vertices = INT32_MAX;
  auto limit = [&](int32_t bit, const FloatArray& array, int32_t floats) {
    if ((mesh.components & bit) != 0 && VertexCapacity(array, floats) < vertices) {
      vertices = VertexCapacity(array, floats);
    }
  };
  limit(MESH_POSITIONS, mesh.positions, 3);
  limit(MESH_TEXCOORDS, mesh.texCoords, 2);
  limit(MESH_NORMALS, mesh.normals, 3);
  limit(MESH_COLOURS, mesh.colours, 3);
  const uint32_t* indices = mesh.indices.Values();
  for (int32_t k = 0; k < mesh.indices.used; ++k) {
    if (indices[k] >= vertices) {
      return false;
    }
  }
  return true;
}

} // namespace

const GlyphTable& Glyphs() {
  static const GlyphTable table = BuildGlyphTable();
  return table;
}

HResult BuildTextMesh(QuadMesh* mesh, float x, float y, int32_t flags, const char* text) {
  if (mesh == nullptr || text == nullptr) {
    return HR_POINTER;
  }
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  if (length == 0) {
    return HR_FALSE;
  }
  if (!mesh->SetPrimitives(QUADS_KIND, length) ||
      !mesh->SetComponents(4 * length, false, true, false, false)) {
    return HR_OUTOFMEMORY;
  }
  if ((flags & TEXT_CENTRED) != 0) {
    x -= static_cast<float>(length) * 0.5f;
  }
  for (int32_t j = 0; j < length; ++j) {
    const GlyphEntry& glyph = GlyphOf(text[j]);
    const float left = x + static_cast<float>(j);
    const float right = left + 1;
    const int32_t first = 4 * j;
    mesh->SetVertex(first, glyph.u[0], glyph.v[0], left, y, 0);
    mesh->SetVertex(first + 1, glyph.u[1], glyph.v[1], right, y, 0);
    mesh->SetVertex(first + 2, glyph.u[2], glyph.v[2], right, y + 1, 0);
    mesh->SetVertex(first + 3, glyph.u[3], glyph.v[3], left, y + 1, 0);
    mesh->SetQuad(j, first, first + 1, first + 2, first + 3);
  }
  return HR_OK;
}

HResult BeginOverlay(float width, float height) {
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  LoadMatrix(identity);
  glPushAttrib(GL_ENABLE_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  return HR_OK;
}

void EndOverlay() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

HResult LoadMatrix(const float* matrix) {
  if (matrix == nullptr) {
    return HR_POINTER;
  }
  glLoadMatrixf(matrix);
  return HR_OK;
}

HResult DrawMesh(QuadMesh* mesh) {
  if (mesh == nullptr) {
    return HR_FAIL;
  }
  if (mesh->kind < 0 || mesh->kind >= PRIMITIVE_KIND_COUNT || !IndicesInRange(*mesh)) {
    return HR_INVALIDARG;
  }
  const int32_t components = mesh->components;
  SetClientArray((components & MESH_POSITIONS) != 0, GL_VERTEX_ARRAY);
  if ((components & MESH_POSITIONS) != 0) {
    glVertexPointer(3, GL_FLOAT, 0, mesh->positions.Values());
  }
  SetClientArray((components & MESH_TEXCOORDS) != 0, GL_TEXTURE_COORD_ARRAY);
  if ((components & MESH_TEXCOORDS) != 0) {
    glTexCoordPointer(2, GL_FLOAT, 0, mesh->texCoords.Values());
  }
  SetClientArray((components & MESH_NORMALS) != 0, GL_NORMAL_ARRAY);
  if ((components & MESH_NORMALS) != 0) {
    glNormalPointer(GL_FLOAT, 0, mesh->normals.Values());
  }
  SetClientArray((components & MESH_COLOURS) != 0, GL_COLOR_ARRAY);
  if ((components & MESH_COLOURS) != 0) {
    glColorPointer(3, GL_FLOAT, 0, mesh->colours.Values());
  }
  if (mesh->indices.used > 0) {
    glDrawElements(PRIMITIVES[mesh->kind], mesh->indices.used, GL_UNSIGNED_INT,
                   mesh->indices.Values());
  }
  return HR_OK;
}

HResult DrawText(float x, float y, int32_t flags, const char* format, ...) {
  if (format == nullptr) {
    return HR_POINTER;
  }
  char text[TEXT_BUFFER_SIZE];
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (written <= 0) {
    return HR_FALSE;
  }
  QuadMesh mesh;
  const HResult built = BuildTextMesh(&mesh, x, y, flags, text);
  if (built != HR_OK) {
    return built;
  }
  return DrawMesh(&mesh);
}
