// The triangle list the surface is drawn with: the same pixels as the quad strips it replaced,
// and the compiled-vertex-array extension it is locked with where the driver offers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/opengl.h"
#include "saver_frame.h"

namespace {

// One draw over the triangle list shows exactly the pixels of the quad strips it replaced, for
// every background, with and without the tint, on grids whose cells are larger and smaller than
// a pixel.
TEST_F(SaverFrame, TriangleListDrawsTheQuadStripsPixels) {
  const struct {
    int32_t textureMode;
    bool sphereMapped;
    int32_t colorTweak;
    int32_t columns, rows;
  } cases[] = {
      {TextureChromify, true, 0, 100, 75},  {TextureSky, true, 1, 100, 75},
      {TextureWhite, false, 1, 100, 75},    {TextureCustom, false, 0, 100, 75},
      {TextureChromify, true, 0, 7, 5},     {TextureWhite, false, 0, 2, 2},
      {TextureChromify, true, 1, 640, 480}, {TextureSky, true, 0, 301, 17},
  };
  const ScratchFile pictureFile("strip_picture.png");
  const std::string& picture = WriteCustomPicture(pictureFile);
  for (const auto& c : cases) {
    state_.settings = EffectSettings{};
    state_.settings.colorTweakEnabled = c.colorTweak;
    state_.settings.gridColumns = c.columns;
    state_.settings.gridRows = c.rows;
    ASSERT_EQ(Start(c.textureMode, c.textureMode == TextureCustom ? picture : ""), HR_OK);
    Ripple();
    const std::vector<uint8_t> triangles = Draw();
    const std::vector<uint8_t> strips = DrawAsQuadStrips(c.sphereMapped);
    EXPECT_EQ(PixelsDiffering(triangles, strips, 0), 0)
        << "mode " << c.textureMode << ", " << c.columns << " x " << c.rows;
    EXPECT_GT(PixelsDiffering(triangles, std::vector<uint8_t>(triangles.size()), 16),
              FRAME_WIDTH * FRAME_HEIGHT / 4)
        << "the surface fills the frame";
    saver_.Shutdown(target_.Window(), target_.DC());
  }
}

TEST(GLExtensionList, NamesOnlyWholeWords) {
  const char* name = "GL_EXT_compiled_vertex_array";
  const struct {
    const char* list;
    bool found;
  } cases[] = {
      {"GL_EXT_compiled_vertex_array", true},
      {"GL_ARB_multitexture GL_EXT_compiled_vertex_array GL_EXT_bgra", true},
      {"GL_EXT_bgra GL_EXT_compiled_vertex_array ", true},
      {"GL_EXT_compiled_vertex_arrays GL_EXT_bgra", false},
      {"XGL_EXT_compiled_vertex_array", false},
      {"GL_EXT_compiled_vertex_array_x GL_EXT_compiled_vertex_array", true},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HasGLExtension(c.list, name), c.found) << (c.list ? c.list : "null");
}

TEST_F(SaverFrame, LocksTheArraysWhereTheDriverOffersIt) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  EXPECT_EQ(FindArrayLocking().Found(), HasGLExtension(extensions, "GL_EXT_compiled_vertex_array"));
  Draw();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
