// The bitmap font: where the glyphs lie in the atlas, and the quads a text becomes.
#include <gtest/gtest.h>

#include "image/quad_mesh.h"
#include "liquid/overlay.h"

namespace {

constexpr float NEAR = 1e-5f;

struct GlyphCase {
  char character;
  float u0, v0; // bottom-left corner
};

// Cells run row by row from the top-left, 12 to a row, each 1/12 wide and 1/8 high.
const GlyphCase GLYPH_CASES[] = {
    {' ', 0.0f, 0.875f},      {'A', 0.75f, 0.625f}, // position 33: column 9, row 2
    {'\'', 4 / 12.0f, 0.25f},                       // its later cell, 64: column 4, row 5
    {'"', 10 / 12.0f, 0.0f},                        // its later cell, 94: column 10, row 7
    {'~', 11 / 12.0f, 0.0f},                        // cell 95, the last
    {'a', 5 / 12.0f, 0.25f},                        // cell 65
    {'}', 9 / 12.0f, 0.0f},                         // cell 93
};

TEST(GlyphTable, PlacesEachCharacterInItsCell) {
  for (const GlyphCase& c : GLYPH_CASES) {
    const GlyphEntry& glyph = Glyphs().entries[static_cast<unsigned char>(c.character)];
    SCOPED_TRACE(c.character);
    const float u1 = c.u0 + 1 / 12.0f;
    const float v1 = c.v0 + 0.125f;
    const float us[4] = {c.u0, u1, u1, c.u0};
    const float vs[4] = {c.v0, c.v0, v1, v1};
    for (int corner = 0; corner < 4; ++corner) {
      EXPECT_NEAR(glyph.u[corner], us[corner], NEAR) << "corner " << corner;
      EXPECT_NEAR(glyph.v[corner], vs[corner], NEAR) << "corner " << corner;
    }
  }
}

TEST(GlyphTable, CharactersWithoutAGlyphStayZero) {
  for (const char character : {'`', '\n', '\0', '\x7F'}) {
    const GlyphEntry& glyph = Glyphs().entries[static_cast<unsigned char>(character)];
    for (int corner = 0; corner < 4; ++corner) {
      EXPECT_EQ(glyph.u[corner], 0.0f);
      EXPECT_EQ(glyph.v[corner], 0.0f);
    }
  }
}

// The position of vertex i of the mesh.
float X(QuadMesh& mesh, int i) {
  return mesh.positions.Values()[3 * i];
}
float Y(QuadMesh& mesh, int i) {
  return mesh.positions.Values()[3 * i + 1];
}

TEST(TextMesh, OneUnitQuadPerCharacter) {
  QuadMesh mesh;
  ASSERT_EQ(BuildTextMesh(&mesh, 1, 48, 0, "60"), HR_OK);
  EXPECT_EQ(mesh.kind, 9);
  EXPECT_EQ(mesh.components, MESH_POSITIONS | MESH_TEXCOORDS);
  ASSERT_EQ(mesh.indices.used, 8);
  for (uint32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(mesh.indices.Values()[k], k);
  }
  // "6" over x 1 ... 2 and "0" over 2 ... 3, y 48 ... 49, counter-clockwise.
  const float xs[8] = {1, 2, 2, 1, 2, 3, 3, 2};
  const float ys[8] = {48, 48, 49, 49, 48, 48, 49, 49};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(X(mesh, i), xs[i]) << i;
    EXPECT_EQ(Y(mesh, i), ys[i]) << i;
  }
  const GlyphEntry& six = Glyphs().entries[static_cast<unsigned char>('6')];
  EXPECT_EQ(mesh.texCoords.Values()[4], six.u[2]);
  EXPECT_EQ(mesh.texCoords.Values()[5], six.v[2]);
}

TEST(TextMesh, CentredTextStartsHalfItsLengthLeft) {
  QuadMesh mesh;
  ASSERT_EQ(BuildTextMesh(&mesh, 50, 10, 1, "0123456789"), HR_OK);
  EXPECT_EQ(X(mesh, 0), 45.0f);
  EXPECT_EQ(X(mesh, 39), 54.0f);
}

TEST(TextMesh, EmptyTextDrawsNothing) {
  QuadMesh mesh;
  EXPECT_EQ(BuildTextMesh(&mesh, 0, 0, 0, ""), HR_FALSE);
  EXPECT_EQ(mesh.indices.used, 0);
  EXPECT_EQ(BuildTextMesh(&mesh, 0, 0, 0, nullptr), HR_POINTER);
}

TEST(TextMesh, CharactersPastTheTableUseTheEmptyGlyph) {
  QuadMesh mesh;
  ASSERT_EQ(BuildTextMesh(&mesh, 0, 0, 0, "\xE9`"), HR_OK);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(mesh.texCoords.Values()[k], 0.0f) << k;
  }
}

TEST(QuadMeshPrimitives, IndexCountsFollowTheKind) {
  struct {
    int32_t kind, primitives, indices;
  } const cases[] = {{8, 3, 8}, {9, 5, 20}, {0, 4, 0}, {7, 2, 6}, {2, 3, 4}};
  for (const auto& c : cases) {
    QuadMesh mesh;
    ASSERT_TRUE(mesh.SetPrimitives(c.kind, c.primitives));
    EXPECT_EQ(mesh.indices.used, c.indices) << "kind " << c.kind;
  }
}

} // namespace
