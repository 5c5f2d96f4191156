// The GL state the effect sets up and leaves after each frame, the grid Init builds from the
// settings, and the overlay calls' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>

#include "common/opengl.h"
#include "image/quad_mesh.h"
#include "liquid/overlay.h"
#include "saver_frame.h"

namespace {

TEST_F(SaverFrame, InitBuildsTheGridFromTheClampedSettings) {
  state_.settings.gridColumns = 1;
  state_.settings.gridRows = -5;
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  EXPECT_EQ(state_.settings.gridColumns, 2);
  EXPECT_EQ(state_.settings.gridRows, 2);
  EXPECT_EQ(state_.grid.vertexCount, 4);
  Draw();
  // A second run in the same process starts over with the new size.
  saver_.Shutdown(target_.Window(), target_.DC());
  state_.settings.gridColumns = 100;
  state_.settings.gridRows = 75;
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  EXPECT_EQ(state_.grid.vertexCount, 7500);
}

TEST_F(SaverFrame, OverlayCallsRefuseWhatTheyCannotDraw) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  ASSERT_EQ(BeginOverlay(100, 50), HR_OK);
  EXPECT_EQ(LoadMatrix(nullptr), HR_POINTER);
  EXPECT_EQ(DrawMesh(nullptr), HR_FAIL);
  EXPECT_EQ(DrawText(1, 48, 0, "%s", ""), HR_FALSE);
  EXPECT_EQ(DrawText(1, 48, 0, "%d", 60), HR_OK);
  // Indices past the vertex arrays would make GL read beyond them.
  QuadMesh mesh;
  ASSERT_TRUE(mesh.SetPrimitives(9, 1));
  ASSERT_TRUE(mesh.SetComponents(3, false, true, false, false));
  ASSERT_TRUE(mesh.SetQuad(0, 0, 1, 2, 3));
  EXPECT_EQ(DrawMesh(&mesh), HR_INVALIDARG);
  mesh.kind = 12;
  EXPECT_EQ(DrawMesh(&mesh), HR_INVALIDARG);
  EndOverlay();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A window over two monitors of the reference frames' size with a gap of 16 pixels between

struct Vec4 {
  GLfloat v[4];
  bool operator==(const Vec4& other) const { return std::memcmp(v, other.v, sizeof v) == 0; }
};

std::ostream& operator<<(std::ostream& out, const Vec4& value) {
  return out << "(" << value.v[0] << ", " << value.v[1] << ", " << value.v[2] << ", " << value.v[3]
             << ")";
}

Vec4 LightValue(GLenum name) {
  Vec4 value = {};
  glGetLightfv(GL_LIGHT0, name, value.v);
  return value;
}

Vec4 MaterialValue(GLenum face, GLenum name) {
  Vec4 value = {};
  glGetMaterialfv(face, name, value.v);
  return value;
}

GLint IntegerState(GLenum name) {
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

// The state the surface is lit, projected, culled and textured with, read back from GL after a
// frame, with and without the frame-rate overlay (which must give back what it changes).
TEST_F(SaverFrame, TheFixedSceneStateIsTheOneTheEffectSets) {
  for (int32_t overlay : {0, 1}) {
    SCOPED_TRACE(overlay ? "with the overlay" : "without the overlay");
    saver_.showFrameRate = overlay;
    ASSERT_EQ(Start(TextureChromify), HR_OK);
    Ripple();
    Draw();

    // Light 0 at the eye, set while the modelview was the identity.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_EQ(LightValue(GL_POSITION), (Vec4{{0, 0, 1, 1}}));
    EXPECT_EQ(LightValue(GL_AMBIENT), (Vec4{{0.1f, 0.1f, 0.1f, 1}}));
    EXPECT_EQ(LightValue(GL_DIFFUSE), (Vec4{{1, 1, 1, 1}}));
    EXPECT_EQ(LightValue(GL_SPECULAR), (Vec4{{1, 1, 1, 1}}));

    // The material on both faces; ambient and diffuse follow the current colour, white.
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(IntegerState(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
    EXPECT_EQ(IntegerState(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
    for (GLenum face : {GL_FRONT, GL_BACK}) {
      EXPECT_EQ(MaterialValue(face, GL_AMBIENT), (Vec4{{1, 1, 1, 1}})) << face;
      EXPECT_EQ(MaterialValue(face, GL_DIFFUSE), (Vec4{{1, 1, 1, 1}})) << face;
      EXPECT_EQ(MaterialValue(face, GL_SPECULAR), (Vec4{{1, 1, 1, 1}})) << face;
      EXPECT_EQ(MaterialValue(face, GL_EMISSION), (Vec4{{0, 0, 0, 1}})) << face;
      GLfloat shininess = -1;
      glGetMaterialfv(face, GL_SHININESS, &shininess);
      EXPECT_EQ(shininess, 50.0f) << face;
    }

    // gluPerspective(90 degrees, 1.33, 10, 1000), whatever the drawable's shape.
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const double aspect = static_cast<double>(1.33f);
    const double expected[16] = {1 / aspect,     0, 0, 0, 0, 1, 0, 0, 0, 0, -1010.0 / 990, -1, 0, 0,
                                 -20000.0 / 990, 0};
    for (int k = 0; k < 16; ++k)
      EXPECT_NEAR(projection[k], expected[k], 1e-6 * (1 + std::abs(expected[k]))) << k;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], FRAME_WIDTH);
    EXPECT_EQ(viewport[3], FRAME_HEIGHT);

    // Back faces culled, depth tested, smooth shading, filled polygons, no blending.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(IntegerState(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(IntegerState(GL_FRONT_FACE), GL_CCW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(IntegerState(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    // Sphere-map coordinates for the surface, switched off again after it; the texture is
    // modulated by the light.
    for (GLenum coordinate : {GL_S, GL_T}) {
      GLint mode = -1;
      glGetTexGeniv(coordinate, GL_TEXTURE_GEN_MODE, &mode);
      EXPECT_EQ(mode, GL_SPHERE_MAP) << coordinate;
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    GLint environment = -1;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    saver_.Shutdown(target_.Window(), target_.DC());
  }
}

} // namespace
