// The smooth reflections of the chrome and sky backgrounds through the real Init, Render and
// Shutdown: the fixed pipeline's sphere map, light and tint computed for each pixel, and today's
// drawing exactly wherever they cannot be had (setting off, no OpenGL 2.0, shaders that do not
// build), with one line in the debug log saying why.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/opengl.h"
#include "common/random.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_saver.h"
#include "liquid/simulation.h"
#include "liquid/smooth_reflection.h"
#include "support/debug_log_capture.h"
#include "support/png_file.h"
#include "support/render_target.h"
#include "support/test_output.h"

namespace {

// A full screen, where a cell of the default grid is some eight pixels wide.
constexpr int32_t SCREEN_WIDTH = 1024;
constexpr int32_t SCREEN_HEIGHT = 768;
constexpr int32_t DEFAULT_COLUMNS = 100;
constexpr int32_t FINEST_COLUMNS = 640;
constexpr float FRAME_STEP = 1.0f / 30;
constexpr int32_t RIPPLE_STEPS = 45;

const int32_t SPHERE_MAPS[] = {TextureChromify, TextureSky};

const char* NameOf(int32_t textureMode) {
  return textureMode == TextureChromify ? "chromify" : "sky";
}

class SmoothReflectionFrame : public ::testing::Test {
protected:
  SmoothReflectionFrame() : target_(SCREEN_WIDTH, SCREEN_HEIGHT) {}
  void SetUp() override { saver_.showFrameRate = 0; }
  void TearDown() override { saver_.Shutdown(target_.Window(), target_.DC()); }

  HResult Start(int32_t textureMode, int32_t columns, bool smooth) {
    saver_.Shutdown(target_.Window(), target_.DC());
    state_.settings = EffectSettings{};
    state_.settings.textureMode = textureMode;
    state_.settings.gridColumns = columns;
    state_.settings.gridRows = columns * 3 / 4;
    state_.settings.smoothReflections = smooth ? 1 : 0;
    return saver_.Init(target_.Window(), target_.DC());
  }

  // The same three drips and the same steps for every background, grid and drawing; the pose is
  // the default one.
  std::vector<uint8_t> RippleAndDraw() {
    SeedSaverRandom(7);
    AddDrip(state_, 300, 260, 9, 6, 0.1f, 0.4f, 0.0f);
    AddDrip(state_, 720, 520, 7, 6, 0.5f, 0.0f, 0.3f);
    AddDrip(state_, 560, 300, 8, 6, 0.0f, 0.2f, 0.6f);
    for (int32_t k = 0; k < RIPPLE_STEPS; ++k) {
      Step(state_, FRAME_STEP);
    }
    saver_.Render(target_.Window(), target_.DC());
    return target_.ReadFrame();
  }

  std::vector<uint8_t> Frame(int32_t textureMode, int32_t columns, bool smooth) {
    EXPECT_EQ(Start(textureMode, columns, smooth), HR_OK);
    return RippleAndDraw();
  }

  RenderTarget target_;
  LiquidSaver saver_;
  LiquidState& state_ = saver_.state;
};

// Mean absolute difference of two RGBA frames over the colour channels, 0 ... 255.
double MeanAbsoluteDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t k = 0; k < a.size(); k += 4) {
    for (size_t c = 0; c < 3; ++c) {
      sum += std::abs(a[k + c] - b[k + c]);
    }
  }
  return sum / static_cast<double>(a.size() / 4 * 3);
}

// The same over the means of squares of side pixels: what is left of two pictures' difference
// once the detail finer than a square is averaged away (the light, the tint, the highlights).
double MeanBlockDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                           int32_t side) {
  double sum = 0;
  int64_t blocks = 0;
  for (int32_t y = 0; y + side <= SCREEN_HEIGHT; y += side) {
    for (int32_t x = 0; x + side <= SCREEN_WIDTH; x += side) {
      for (size_t c = 0; c < 3; ++c) {
        double inA = 0;
        double inB = 0;
        for (int32_t row = y; row < y + side; ++row) {
          for (int32_t column = x; column < x + side; ++column) {
            const size_t k = (static_cast<size_t>(row) * SCREEN_WIDTH + column) * 4 + c;
            inA += a[k];
            inB += b[k];
          }
        }
        sum += std::abs(inA - inB) / (side * side);
        ++blocks;
      }
    }
  }
  return sum / static_cast<double>(blocks);
}

int64_t PixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int64_t count = 0;
  for (size_t k = 0; k < a.size(); k += 4) {
    count += std::memcmp(&a[k], &b[k], 3) != 0 ? 1 : 0;
  }
  return count;
}

void WriteToLookAt(const std::string& name, const std::vector<uint8_t>& frame) {
  WritePng(
      TestOutputPath(std::string("smooth_") + RenderTarget::ReferenceSet() + "_" + name + ".png"),
      frame.data(), SCREEN_WIDTH, SCREEN_HEIGHT, 4);
}

// Read apart from the code under test: only versions 1.x are older than 2.0.
bool OffersOpenGL20() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version != nullptr && std::strncmp(version, "1.", 2) != 0;
}

// Where every cell is about a pixel, the per-pixel drawing and the fixed pipeline's per-vertex
// one sample the same normals: the sphere-map formula, the light, the material, the tint and the
// modulation must then give the same picture, to rounding.
TEST_F(SmoothReflectionFrame, IsTheFixedPipelinesPictureWhereCellsArePixelSized) {
  for (int32_t mode : SPHERE_MAPS) {
    const std::vector<uint8_t> fixed = Frame(mode, FINEST_COLUMNS, false);
    EXPECT_FALSE(saver_.smoothReflection.Active()) << "the setting is off";
    const std::vector<uint8_t> smooth = Frame(mode, FINEST_COLUMNS, true);
    ASSERT_TRUE(saver_.smoothReflection.Active()) << "this driver offers OpenGL 2.0";
    WriteToLookAt(std::string(NameOf(mode)) + "_fixed_640", fixed);
    WriteToLookAt(std::string(NameOf(mode)) + "_smooth_640", smooth);
    EXPECT_LT(MeanAbsoluteDifference(smooth, fixed), 1.0) << NameOf(mode);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// At the default grid the reflection follows each pixel, but the light, the highlights and the
// tint are today's: averaged over squares of 16 pixels the two pictures agree.
TEST_F(SmoothReflectionFrame, KeepsTodaysHighlightsAndTintAtTheDefaultGrid) {
  for (int32_t mode : SPHERE_MAPS) {
    const std::vector<uint8_t> today = Frame(mode, DEFAULT_COLUMNS, false);
    const std::vector<uint8_t> smooth = Frame(mode, DEFAULT_COLUMNS, true);
    ASSERT_TRUE(saver_.smoothReflection.Active());
    WriteToLookAt(std::string(NameOf(mode)) + "_fixed_100", today);
    WriteToLookAt(std::string(NameOf(mode)) + "_smooth_100", smooth);
    EXPECT_GT(PixelsDiffering(smooth, today), 1000) << NameOf(mode) << ": drawn per pixel";
    EXPECT_LT(MeanBlockDifference(smooth, today, 16), 1.0) << NameOf(mode);
  }
}

// The desktop, white and custom backgrounds keep today's drawing with the setting on.
TEST_F(SmoothReflectionFrame, OtherBackgroundsAreDrawnAsToday) {
  for (int32_t mode : {TextureDesktop, TextureWhite}) {
    const std::vector<uint8_t> today = Frame(mode, DEFAULT_COLUMNS, false);
    const std::vector<uint8_t> smooth = Frame(mode, DEFAULT_COLUMNS, true);
    EXPECT_EQ(PixelsDiffering(smooth, today), 0) << mode;
  }
}

// A pair that does not build leaves today's drawing, and the debug log says once what the driver
// said. The vertex, the fragment and the link stage each fail in their own way.
TEST_F(SmoothReflectionFrame, ShadersThatDoNotBuildGiveTodaysDrawingAndOneLogLine) {
  const ReflectionShaders good = SmoothReflectionShaders();
  const char* badVertex = "#version 110\nvoid main() { gl_Position = undeclaredValue; }\n";
  const char* badFragment = "#version 110\nvoid main() { gl_FragColor = vec4(1.0) * ; }\n";
  // Reads a varying the vertex shader never declares.
  const char* unmatchedFragment =
      "#version 110\nvarying vec4 neverWritten;\nvoid main() { gl_FragColor = neverWritten; }\n";
  const struct {
    ReflectionShaders shaders;
    const char* stage;
  } cases[] = {
      {{badVertex, good.fragment}, "(vertex shader: "},
      {{good.vertex, badFragment}, "(fragment shader: "},
      {{good.vertex, unmatchedFragment}, "(linking: "},
  };
  const std::vector<uint8_t> today = Frame(TextureChromify, DEFAULT_COLUMNS, false);
  for (const auto& c : cases) {
    ASSERT_EQ(Start(TextureChromify, DEFAULT_COLUMNS, true), HR_OK);
    ASSERT_TRUE(saver_.smoothReflection.Active());
    DebugLogCapture log;
    EXPECT_FALSE(saver_.smoothReflection.Start(true, c.shaders)) << c.stage;
    const std::string said = log.Text();
    EXPECT_FALSE(saver_.smoothReflection.Active());
    EXPECT_EQ(said.rfind("Smooth reflections: the shaders did not build ", 0), 0u) << said;
    EXPECT_NE(said.find(c.stage), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(PixelsDiffering(RippleAndDraw(), today), 0) << c.stage;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.stage;
  }
}

// On a context of OpenGL 1.1 (a run of its own with MESA_GL_VERSION_OVERRIDE=1.1) the
// setting on draws exactly today's frame, and the log says once which version the driver gave.
TEST_F(SmoothReflectionFrame, OnAnOldContextTheSettingDrawsTodaysFrameAndSaysWhy) {
  ASSERT_EQ(Start(TextureSky, DEFAULT_COLUMNS, false), HR_OK);
  ASSERT_FALSE(OffersOpenGL20())
      << "the context offers OpenGL 2.0: run this case with MESA_GL_VERSION_OVERRIDE=1.1";
  const std::vector<uint8_t> today = RippleAndDraw();
  saver_.Shutdown(target_.Window(), target_.DC());
  state_.settings.smoothReflections = 1;
  DebugLogCapture log;
  ASSERT_EQ(saver_.Init(target_.Window(), target_.DC()), HR_OK);
  const std::string said = log.Text();
  EXPECT_FALSE(saver_.smoothReflection.Active());
  EXPECT_EQ(said.rfind("Smooth reflections: the driver offers no OpenGL 2.0 (it reports 1.1", 0),
            0u)
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  EXPECT_EQ(PixelsDiffering(RippleAndDraw(), today), 0);
}

} // namespace
