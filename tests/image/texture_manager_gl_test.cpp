// Texture upload against a real OpenGL implementation: lazy upload, binding, re-upload of dirty
// pictures, and refusal of empty ones.
#include <gtest/gtest.h>

#include <vector>

#include "common/encoded_text.h"
#include "common/opengl.h"
#include "image/gl_test_context.h"
#include "image/image.h"
#include "image/texture_manager.h"
#include "literals.h"

namespace {

class TextureManagerGLTest : public testing::Test {
protected:
  void SetUp() override {
    context_ = MakeGLTestContext();
    ASSERT_NE(context_, nullptr) << "no OpenGL context";
  }

  static void Fill(Image& image, int32_t width, int32_t height, int32_t channels, uint8_t value) {
    image.ClearPixels();
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.pixels = new uint8_t[width * height * channels];
    for (int32_t k = 0; k < width * height * channels; ++k) {
      image.pixels[k] = static_cast<uint8_t>(value + k);
    }
  }

  static GLuint BoundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
  }

  // The bound texture's level 0 as RGBA bytes.
  static std::vector<uint8_t> BoundTexels(int32_t width, int32_t height) {
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }

  TextureManager textures_;

private:
  std::unique_ptr<GLTestContext> context_;
};

TEST_F(TextureManagerGLTest, FirstBindUploadsThePixels) {
  Image image;
  Fill(image, 4, 2, 4, 10);
  ASSERT_EQ(textures_.Bind(&image), HR_OK);
  ASSERT_NE(image.texId, 0u);
  EXPECT_FALSE(image.dirty);
  EXPECT_EQ(BoundTexture(), image.texId);
  EXPECT_EQ(BoundTexels(4, 2), std::vector<uint8_t>(image.pixels, image.pixels + 32));
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_DECAL);
}

TEST_F(TextureManagerGLTest, RowsOfAnyWidthArePackedTightly) {
  Image image;
  Fill(image, 3, 2, 3, 1);
  ASSERT_EQ(textures_.Bind(&image), HR_OK);
  ASSERT_NE(image.texId, 0u);
  const std::vector<uint8_t> texels = BoundTexels(3, 2);
  // The second row starts right after the first row's 9 bytes.
  EXPECT_EQ(texels[12], image.pixels[9]);
  EXPECT_EQ(texels[14], image.pixels[11]);
  EXPECT_EQ(texels[15], 255);
}

TEST_F(TextureManagerGLTest, SecondBindOnlyBinds) {
  Image image;
  Fill(image, 2, 2, 4, 50);
  ASSERT_EQ(textures_.Bind(&image), HR_OK);
  const GLuint first = image.texId;
  glBindTexture(GL_TEXTURE_2D, 0);
  // Pixels changed without the dirty mark are not the texture's business.
  image.pixels[0] = 0;
  ASSERT_EQ(textures_.Bind(&image), HR_OK);
  EXPECT_EQ(image.texId, first);
  EXPECT_EQ(BoundTexture(), first);
  EXPECT_EQ(BoundTexels(2, 2)[0], 50);
}

TEST_F(TextureManagerGLTest, DirtyImageIsUploadedUnderANewName) {
  Image image;
  Fill(image, 2, 2, 3, 20);
  ASSERT_EQ(textures_.Bind(&image), HR_OK);
  const GLuint first = image.texId;
  Fill(image, 2, 2, 3, 90);
  image.dirty = true;
  ASSERT_EQ(textures_.Bind(&image), HR_OK);
  EXPECT_NE(image.texId, 0u);
  EXPECT_FALSE(image.dirty);
  EXPECT_EQ(glIsTexture(first), GL_FALSE);
  EXPECT_EQ(BoundTexels(2, 2)[0], 90);
}

TEST_F(TextureManagerGLTest, EmptyImageFailsAndLeavesTheBindingAlone) {
  Image loaded;
  Fill(loaded, 2, 2, 3, 0);
  ASSERT_EQ(textures_.Bind(&loaded), HR_OK);
  Image empty;
  EXPECT_EQ(textures_.Bind(&empty), HR_FAIL);
  EXPECT_EQ(BoundTexture(), loaded.texId);
  EXPECT_EQ(empty.texId, 0u);
  // A picture GL would read past the end of is no picture either.
  Image odd;
  Fill(odd, 2, 2, 1, 0);
  EXPECT_EQ(textures_.Bind(&odd), HR_FAIL);
  EXPECT_EQ(BoundTexture(), loaded.texId);
  EXPECT_EQ(textures_.Bind(nullptr), HR_POINTER);
}

TEST_F(TextureManagerGLTest, AnEarlierCallsErrorIsNotTakenForARefusedUpload) {
  glEnable(0xFFFF); // leaves GL_INVALID_ENUM behind
  Image image;
  Fill(image, 2, 2, 3, 0);
  ASSERT_EQ(textures_.Bind(&image), HR_OK);
  EXPECT_NE(image.texId, 0u);
  EXPECT_FALSE(image.dirty);
}

TEST_F(TextureManagerGLTest, DeleteTextureDropsTheName) {
  Image image;
  Fill(image, 2, 2, 4, 0);
  EXPECT_EQ(textures_.DeleteTexture(&image), HR_FALSE);
  ASSERT_EQ(textures_.Bind(&image), HR_OK);
  const GLuint name = image.texId;
  EXPECT_EQ(textures_.DeleteTexture(&image), HR_OK);
  EXPECT_EQ(image.texId, 0u);
  EXPECT_EQ(glIsTexture(name), GL_FALSE);
  EXPECT_EQ(textures_.DeleteTexture(nullptr), HR_POINTER);
}

TEST_F(TextureManagerGLTest, BuiltInPicturesUpload) {
  for (const char* encoded :
       {literal::ChromifyImageName, literal::SkyImageName, literal::FontImageName}) {
    EncodedText name(encoded);
    Image image;
    ASSERT_EQ(image.LoadFromResource(name.Text()), HR_OK) << name.Text();
    ASSERT_EQ(textures_.Bind(&image), HR_OK) << name.Text();
    EXPECT_NE(image.texId, 0u) << name.Text();
    textures_.DeleteTexture(&image);
  }
}

} // namespace
