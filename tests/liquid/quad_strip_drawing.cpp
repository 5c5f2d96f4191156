// The quad-strip drawing of the surface, as it was.
#include "quad_strip_drawing.h"

#include <cstddef>

#include "common/opengl.h"
#include "liquid/renderer.h"

QuadStripDrawing::QuadStripDrawing(const LiquidGrid& grid) {
  const uint32_t n = static_cast<uint32_t>(grid.N);
  for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(grid.M); ++r) {
    for (uint32_t c = 0; c < n; ++c) {
      indices_.push_back((r + 1) * n + c);
      indices_.push_back(r * n + c);
    }
  }
}

void QuadStripDrawing::Draw(const LiquidGrid& grid, bool sphereMapped,
                            bool colorTweakEnabled) const {
  SetTextureGeneration(sphereMapped);
  if (colorTweakEnabled) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, grid.colors);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(3, GL_FLOAT, 0, grid.texCoords);
  glNormalPointer(GL_FLOAT, 0, grid.vertexNormals);
  glVertexPointer(3, GL_FLOAT, 0, grid.positions);
  glColor4f(1, 1, 1, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  const GLsizei stripLength = 2 * grid.N;
  for (int32_t row = 0; row + 1 < grid.M; ++row) {
    glDrawElements(GL_QUAD_STRIP, stripLength, GL_UNSIGNED_INT,
                   indices_.data() + static_cast<size_t>(row) * stripLength);
  }
  SetTextureGeneration(false);
}
