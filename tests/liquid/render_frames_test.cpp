// Whole frames of the liquid effect through the real Init, Render and Shutdown: each background
// compared with its reference image, and the properties a person would look for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/opengl.h"
#include "common/random.h"
#include "frame_compare.h"
#include "gl/gl_context.h"
#include "image/quad_mesh.h"
#include "liquid/effect_settings.h"
#include "liquid/frame_rate.h"
#include "liquid/liquid_grid.h"
#include "liquid/liquid_saver.h"
#include "liquid/movement.h"
#include "liquid/overlay.h"
#include "liquid/renderer.h"
#include "liquid/simulation.h"
#include "quad_strip_drawing.h"
#include "shell/monitor_layout.h"
#include "support/png_file.h"
#include "support/render_target.h"
#include "support/test_output.h"

namespace {

constexpr int32_t FRAME_WIDTH = 256;
constexpr int32_t FRAME_HEIGHT = 192;
constexpr float FRAME_STEP = 1.0f / 30;
constexpr int32_t RIPPLE_STEPS = 45;

// A picture for the custom background: coloured squares. Returns the file's path.
const std::string& WriteCustomPicture(const ScratchFile& file) {
  constexpr int32_t SIDE = 128;
  std::vector<uint8_t> pixels(SIDE * SIDE * 3);
  for (int32_t y = 0; y < SIDE; ++y) {
    for (int32_t x = 0; x < SIDE; ++x) {
      uint8_t* pixel = &pixels[(y * SIDE + x) * 3];
      const bool light = ((x / 16) + (y / 16)) % 2 == 0;
      pixel[0] = static_cast<uint8_t>(light ? 240 : 40 + x);
      pixel[1] = static_cast<uint8_t>(light ? 200 : 60 + y);
      pixel[2] = static_cast<uint8_t>(light ? 60 : 200);
    }
  }
  WritePng(file.Path(), pixels.data(), SIDE, SIDE, 3);
  return file.Path();
}

// A scripted clock for the frame-rate display, read once a frame: a frame every 16 ms.
double scriptedMs = 0;
double ScriptedClock() {
  scriptedMs += 16;
  return scriptedMs;
}

class SaverFrame : public ::testing::Test {
protected:
  SaverFrame() : SaverFrame(FRAME_WIDTH, FRAME_HEIGHT) {}
  SaverFrame(int32_t width, int32_t height) : target_(width, height) {}

  void SetUp() override { saver_.showFrameRate = 0; }
  void TearDown() override { saver_.Shutdown(target_.Window(), target_.DC()); }

  HResult Start(int32_t textureMode, const std::string& customPath = "") {
    state_.settings.textureMode = textureMode;
    std::snprintf(state_.settings.customImagePath, CUSTOM_IMAGE_PATH_SIZE, "%s",
                  customPath.c_str());
    return saver_.Init(target_.Window(), target_.DC());
  }

  // Three drips at fixed places, then a second and a half of fixed steps.
  void Ripple() {
    SeedSaverRandom(7);
    AddDrip(state_, 300, 260, 9, 6, 0.1f, 0.4f, 0.0f);
    AddDrip(state_, 720, 520, 7, 6, 0.5f, 0.0f, 0.3f);
    AddDrip(state_, 560, 300, 8, 6, 0.0f, 0.2f, 0.6f);
    for (int32_t k = 0; k < RIPPLE_STEPS; ++k) {
      Step(state_, FRAME_STEP);
    }
  }

  std::vector<uint8_t> Draw() {
    saver_.Render(target_.Window(), target_.DC());
    return target_.ReadFrame();
  }

  // The frame Draw would show, drawn as quad strips: the texture state is the one the last
  // Render left behind.
  std::vector<uint8_t> DrawAsQuadStrips(bool sphereMapped) {
    BeginSurfaceFrame(PoseOf(state_.movement));
    QuadStripDrawing(state_.grid)
        .Draw(state_.grid, sphereMapped, state_.settings.colorTweakEnabled != 0);
    PresentFrame(target_.DC());
    return target_.ReadFrame();
  }

  ::testing::AssertionResult MatchesItsReference(const char* name,
                                                 const std::vector<uint8_t>& frame) {
    return MatchesReference(RenderTarget::ReferenceSet(), name, frame.data(), target_.width,
                            target_.height);
  }

  RenderTarget target_;
  LiquidSaver saver_;
  LiquidState& state_ = saver_.state;
};

// The brightest of a frame's pixels, by the sum of its channels.
int32_t Brightest(const std::vector<uint8_t>& frame) {
  int32_t best = 0;
  for (size_t k = 0; k < frame.size(); k += 4) {
    const int32_t sum = frame[k] + frame[k + 1] + frame[k + 2];
    best = sum > best ? sum : best;
  }
  return best;
}

// How many pixels of two frames differ in any channel by more than `by`.
int64_t PixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int by) {
  int64_t count = 0;
  for (size_t k = 0; k < a.size(); k += 4) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) {
      differs = differs || std::abs(a[k + c] - b[k + c]) > by;
    }
    count += differs ? 1 : 0;
  }
  return count;
}

TEST_F(SaverFrame, ChromifyMatchesItsReference) {
  ASSERT_EQ(Start(TextureChromify), HR_OK);
  Ripple();
  EXPECT_TRUE(MatchesItsReference("chromify", Draw()));
}

TEST_F(SaverFrame, SkyMatchesItsReference) {
  ASSERT_EQ(Start(TextureSky), HR_OK);
  Ripple();
  EXPECT_TRUE(MatchesItsReference("sky", Draw()));
}

TEST_F(SaverFrame, WhiteMatchesItsReference) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  Ripple();
  EXPECT_TRUE(MatchesItsReference("white", Draw()));
}

TEST_F(SaverFrame, CustomPictureMatchesItsReference) {
  const ScratchFile picture("custom_picture.png");
  ASSERT_EQ(Start(TextureCustom, WriteCustomPicture(picture)), HR_OK);
  ASSERT_TRUE(saver_.background.HasPixels());
  Ripple();
  EXPECT_TRUE(MatchesItsReference("custom", Draw()));
}

// The frame rate is drawn at full screen size, where a glyph is 10 x 15 pixels; only the corner
// with the text is kept.
constexpr int32_t SCREEN_WIDTH = 1024;
constexpr int32_t SCREEN_HEIGHT = 768;
constexpr int32_t CORNER_WIDTH = 128;
constexpr int32_t CORNER_HEIGHT = 48;

class SaverScreen : public SaverFrame {
protected:
  SaverScreen() : SaverFrame(SCREEN_WIDTH, SCREEN_HEIGHT) {}
};

// The top-left corner of a bottom-up RGBA frame, bottom-up again.
std::vector<uint8_t> TopLeftCorner(const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> corner;
  for (int32_t y = SCREEN_HEIGHT - CORNER_HEIGHT; y < SCREEN_HEIGHT; ++y) {
    const auto row = frame.begin() + static_cast<ptrdiff_t>(y) * SCREEN_WIDTH * 4;
    corner.insert(corner.end(), row, row + CORNER_WIDTH * 4);
  }
  return corner;
}

TEST_F(SaverScreen, FrameRateOverlayMatchesItsReference) {
  saver_.showFrameRate = 1;
  state_.clock = ScriptedClock;
  scriptedMs = 0;
  ASSERT_EQ(Start(TextureChromify), HR_OK);
  Ripple();
  std::vector<uint8_t> frame;
  for (int k = 0; k < 70; ++k) {
    frame = Draw();
  }
  // The first interval over a second closes at the 63rd frame (63 x 16 ms > 1000 ms).
  EXPECT_EQ(state_.frameRate.shownRate, 63);
  EXPECT_TRUE(MatchesReference(RenderTarget::ReferenceSet(), "frame_rate",
                               TopLeftCorner(frame).data(), CORNER_WIDTH, CORNER_HEIGHT));
}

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

TEST_F(SaverFrame, RingsShowLitWithAHighlight) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  const std::vector<uint8_t> flat = Draw();
  Ripple();
  const std::vector<uint8_t> rippled = Draw();
  // Light 0 sits at the eye: the flat surface shows a specular highlight in the middle, brighter
  // than its corners, and the rings change a good part of the picture.
  const size_t middle = (static_cast<size_t>(FRAME_HEIGHT / 2) * FRAME_WIDTH + FRAME_WIDTH / 2) * 4;
  EXPECT_GT(flat[middle] + flat[middle + 1] + flat[middle + 2], flat[0] + flat[1] + flat[2] + 60);
  EXPECT_GE(Brightest(flat), 3 * 240);
  EXPECT_GT(PixelsDiffering(flat, rippled, 16), FRAME_WIDTH * FRAME_HEIGHT / 10);
}

TEST_F(SaverFrame, SphereMapSwimsWithTheWaves) {
  ASSERT_EQ(Start(TextureChromify), HR_OK);
  Ripple();
  const std::vector<uint8_t> before = Draw();
  Step(state_, FRAME_STEP * 5);
  const std::vector<uint8_t> after = Draw();
  EXPECT_GT(PixelsDiffering(before, after, 16), FRAME_WIDTH * FRAME_HEIGHT / 20);
}

TEST_F(SaverFrame, ColourArrayOnlyWhileTinting) {
  state_.settings.colorTweakEnabled = 0;
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  Draw();
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  state_.settings.colorTweakEnabled = 1;
  Draw();
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
}

// Mean channel values of a bottom-up RGBA frame over the columns [left, right) and rows
// [bottom, top).
struct MeanColour {
  double r = 0;
  double g = 0;
  double b = 0;
};

MeanColour MeanOver(const std::vector<uint8_t>& frame, int32_t width, int32_t left, int32_t right,
                    int32_t bottom, int32_t top) {
  MeanColour sum;
  for (int32_t y = bottom; y < top; ++y) {
    for (int32_t x = left; x < right; ++x) {
      const size_t k = (static_cast<size_t>(y) * width + x) * 4;
      sum.r += frame[k];
      sum.g += frame[k + 1];
      sum.b += frame[k + 2];
    }
  }
  const double count = static_cast<double>(right - left) * (top - bottom);
  return MeanColour{sum.r / count, sum.g / count, sum.b / count};
}

// Writes frame_<set>_<name>.png to the output folder beside the compared frames, to be looked at.
void WriteFrameToLookAt(const std::string& name, const std::vector<uint8_t>& frame) {
  WritePng(
      TestOutputPath(std::string("frame_") + RenderTarget::ReferenceSet() + "_" + name + ".png"),
      frame.data(), FRAME_WIDTH, FRAME_HEIGHT, 4);
}

std::ostream& operator<<(std::ostream& out, const MeanColour& mean) {
  return out << "(" << mean.r << ", " << mean.g << ", " << mean.b << ")";
}

// With the tint off nothing colours the light: the material follows the current colour, white.
TEST_F(SaverFrame, UntintedWhiteIsLitNeutralAndBright) {
  state_.settings.colorTweakEnabled = 0;
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  Ripple();
  const std::vector<uint8_t> frame = Draw();
  WriteFrameToLookAt("untinted_white", frame);
  const MeanColour mean = MeanOver(frame, FRAME_WIDTH, 0, FRAME_WIDTH, 0, FRAME_HEIGHT);
  const double lowest = std::min({mean.r, mean.g, mean.b});
  const double highest = std::max({mean.r, mean.g, mean.b});
  EXPECT_LE(highest - lowest, 3.0) << mean;
  EXPECT_GE(lowest, 200.0) << mean;
}

// A picture of red, green, blue and yellow quadrants keeps its colours with the tint off: the
// texture is modulated by white light, not by a coloured material.
TEST_F(SaverFrame, UntintedPictureKeepsItsColours) {
  constexpr int32_t SIDE = 128;
  constexpr uint8_t QUADRANTS[2][2][3] = {
      {{0, 0, 255}, {255, 255, 0}}, // bottom row: blue, yellow
      {{255, 0, 0}, {0, 255, 0}},   // top row: red, green
  };
  std::vector<uint8_t> pixels(SIDE * SIDE * 3);
  for (int32_t y = 0; y < SIDE; ++y) {
    for (int32_t x = 0; x < SIDE; ++x) {
      std::memcpy(&pixels[(y * SIDE + x) * 3], QUADRANTS[2 * y / SIDE][2 * x / SIDE], 3);
    }
  }
  const ScratchFile picture("quadrants.png");
  ASSERT_TRUE(WritePng(picture.Path(), pixels.data(), SIDE, SIDE, 3));
  state_.settings.colorTweakEnabled = 0;
  ASSERT_EQ(Start(TextureCustom, picture.Path()), HR_OK);
  ASSERT_TRUE(saver_.background.HasPixels());
  const std::vector<uint8_t> frame = Draw();
  WriteFrameToLookAt("untinted_quadrants", frame);
  // The middle half of each quarter of the frame, well inside its quadrant of the picture.
  constexpr int32_t QW = FRAME_WIDTH / 2;
  constexpr int32_t QH = FRAME_HEIGHT / 2;
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t column = 0; column < 2; ++column) {
      const uint8_t* colour = QUADRANTS[row][column];
      const MeanColour mean =
          MeanOver(frame, FRAME_WIDTH, column * QW + QW / 4, column * QW + 3 * QW / 4,
                   row * QH + QH / 4, row * QH + 3 * QH / 4);
      const double channels[3] = {mean.r, mean.g, mean.b};
      for (int c = 0; c < 3; ++c) {
        if (colour[c] != 0) {
          EXPECT_GE(channels[c], 200.0) << "quadrant " << row << column << " " << mean;
        } else {
          EXPECT_LE(channels[c], 8.0) << "quadrant " << row << column << " " << mean;
        }
      }
    }
  }
}

// Backgrounds that cannot be had draw exactly as White does.
TEST_F(SaverFrame, UnknownModesAndMissingPicturesDrawWhite) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  Ripple();
  const std::vector<uint8_t> white = Draw();
  const struct {
    int32_t mode;
    const char* path;
  } cases[] = {{7, ""}, {-2, ""}, {TextureCustom, "no such picture.png"}, {TextureCustom, ""}};
  for (const auto& c : cases) {
    saver_.Shutdown(target_.Window(), target_.DC());
    saver_.background.ClearPixels();
    ASSERT_EQ(Start(c.mode, c.path), HR_OK) << c.mode;
    Ripple();
    EXPECT_EQ(PixelsDiffering(white, Draw(), 0), 0) << c.mode << " " << c.path;
  }
}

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
// them, as a screen with a gap in its virtual screen would be.
constexpr int32_t GAP = 16;
constexpr int32_t WIDE_WIDTH = 2 * FRAME_WIDTH + GAP;
const ScreenRect WIDE_WINDOW{0, 0, WIDE_WIDTH, FRAME_HEIGHT};
const ScreenRect TWO_MONITORS[] = {{0, 0, FRAME_WIDTH, FRAME_HEIGHT},
                                   {FRAME_WIDTH + GAP, 0, WIDE_WIDTH, FRAME_HEIGHT}};
constexpr int32_t RIGHT_MONITOR_X = FRAME_WIDTH + GAP;

class SaverMonitors : public SaverFrame {
protected:
  SaverMonitors() : SaverFrame(WIDE_WIDTH, FRAME_HEIGHT) {}

  void LayOut(int32_t mode, int32_t primary = 0) {
    saver_.monitorLayout = LayOutMonitors(WIDE_WINDOW, TWO_MONITORS, 2, primary, mode);
  }

  // One monitor's part of the window against a reference frame of a screen of its own.
  static ::testing::AssertionResult MonitorMatches(const char* name,
                                                   const std::vector<uint8_t>& part) {
    return MatchesReference(RenderTarget::ReferenceSet(), name, part.data(), FRAME_WIDTH,
                            FRAME_HEIGHT);
  }
};

// Columns x ... x + width - 1 of a bottom-up RGBA frame of the wide window, bottom-up again.
std::vector<uint8_t> Columns(const std::vector<uint8_t>& frame, int32_t x, int32_t width) {
  std::vector<uint8_t> part;
  for (int32_t y = 0; y < FRAME_HEIGHT; ++y) {
    const auto row = frame.begin() + (static_cast<ptrdiff_t>(y) * WIDE_WIDTH + x) * 4;
    part.insert(part.end(), row, row + static_cast<ptrdiff_t>(width) * 4);
  }
  return part;
}

bool AllBlack(const std::vector<uint8_t>& frame) {
  for (size_t k = 0; k < frame.size(); k += 4) {
    if (frame[k] != 0 || frame[k + 1] != 0 || frame[k + 2] != 0) {
      return false;
    }
  }
  return true;
}

// Where the brightest pixels lie (the highlight is a saturated spot): their middle column, and
// how many columns and rows they span.
struct Highlight {
  int32_t middleColumn = 0;
  int32_t columns = 0;
  int32_t rows = 0;
};

Highlight FindHighlight(const std::vector<uint8_t>& frame, int32_t width) {
  const int32_t brightest = Brightest(frame);
  int32_t left = width;
  int32_t right = -1;
  int32_t bottom = -1;
  int32_t top = -1;
  for (size_t k = 0; k < frame.size(); k += 4) {
    if (frame[k] + frame[k + 1] + frame[k + 2] == brightest) {
      const int32_t column = static_cast<int32_t>((k / 4) % width);
      const int32_t row = static_cast<int32_t>((k / 4) / width);
      left = std::min(left, column);
      right = std::max(right, column);
      bottom = bottom < 0 ? row : bottom;
      top = row;
    }
  }
  return {(left + right) / 2, right - left + 1, top - bottom + 1};
}

// Each monitor shows the whole surface exactly as a screen of its own does; the gap is black.
TEST_F(SaverMonitors, EachMonitorShowsTheReferenceFrameAndTheGapIsBlack) {
  ASSERT_EQ(Start(TextureChromify), HR_OK);
  LayOut(MultiMonitorEach);
  Ripple();
  const std::vector<uint8_t> frame = Draw();
  EXPECT_TRUE(MonitorMatches("chromify", Columns(frame, 0, FRAME_WIDTH)));
  EXPECT_TRUE(MonitorMatches("chromify", Columns(frame, RIGHT_MONITOR_X, FRAME_WIDTH)));
  EXPECT_TRUE(AllBlack(Columns(frame, FRAME_WIDTH, GAP)));
}

TEST_F(SaverMonitors, PrimaryOnlyLeavesTheOtherMonitorBlack) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  LayOut(MultiMonitorPrimaryOnly, 1);
  Ripple();
  const std::vector<uint8_t> frame = Draw();
  EXPECT_TRUE(MonitorMatches("white", Columns(frame, RIGHT_MONITOR_X, FRAME_WIDTH)));
  EXPECT_TRUE(AllBlack(Columns(frame, 0, RIGHT_MONITOR_X)));
}

// Across all monitors there is one surface: the flat surface's single highlight (the light sits
// at the eye) lies in the middle of the whole window, where each monitor of its own has one; and
// the camera's aspect follows the window's shape, so the round spot stays round.
TEST_F(SaverMonitors, AcrossDrawsOneSurfaceOverTheWholeWindow) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  LayOut(MultiMonitorAcross);
  const std::vector<uint8_t> across = Draw();
  const Highlight spot = FindHighlight(across, WIDE_WIDTH);
  EXPECT_NEAR(spot.middleColumn, WIDE_WIDTH / 2, 4);
  EXPECT_FALSE(AllBlack(Columns(across, FRAME_WIDTH, GAP)));

  LayOut(MultiMonitorEach);
  const std::vector<uint8_t> each = Draw();
  const Highlight left = FindHighlight(Columns(each, 0, FRAME_WIDTH), FRAME_WIDTH);
  const Highlight right = FindHighlight(Columns(each, RIGHT_MONITOR_X, FRAME_WIDTH), FRAME_WIDTH);
  EXPECT_NEAR(left.middleColumn, FRAME_WIDTH / 2, 4);
  EXPECT_NEAR(right.middleColumn, FRAME_WIDTH / 2, 4);
  EXPECT_NEAR(spot.columns, left.columns, left.columns / 8 + 2);
  EXPECT_NEAR(spot.rows, left.rows, left.rows / 8 + 2);
}

// The frame rate appears once, on the primary monitor; the other monitor's picture is the same
// with and without it.
TEST_F(SaverMonitors, FrameRateOnThePrimaryMonitorOnly) {
  ASSERT_EQ(Start(TextureWhite), HR_OK);
  LayOut(MultiMonitorEach, 1);
  Ripple();
  const std::vector<uint8_t> without = Draw();
  saver_.showFrameRate = 1;
  const std::vector<uint8_t> with = Draw();
  EXPECT_EQ(
      PixelsDiffering(Columns(without, 0, RIGHT_MONITOR_X), Columns(with, 0, RIGHT_MONITOR_X), 0),
      0);
  EXPECT_GT(PixelsDiffering(Columns(without, RIGHT_MONITOR_X, FRAME_WIDTH),
                            Columns(with, RIGHT_MONITOR_X, FRAME_WIDTH), 16),
            4);
}

// The mean red and blue of a bottom-up RGBA picture, 0 to 255.
void MeanRedBlue(const std::vector<uint8_t>& frame, double* red, double* blue) {
  double r = 0;
  double b = 0;
  for (size_t k = 0; k < frame.size(); k += 4) {
    r += frame[k];
    b += frame[k + 2];
  }
  *red = r / static_cast<double>(frame.size() / 4);
  *blue = b / static_cast<double>(frame.size() / 4);
}

// A desktop picture of the whole window, red over the left monitor and blue over the right
// one: each monitor's surface reflects its own part, across all monitors the whole.
TEST_F(SaverMonitors, EachMonitorReflectsItsOwnPartOfTheDesktop) {
  constexpr int32_t SIDE = 256;
  ASSERT_EQ(Start(TextureDesktop), HR_OK);
  saver_.background.ClearPixels();
  saver_.background.pixels = new uint8_t[SIDE * SIDE * 3];
  for (int32_t k = 0; k < SIDE * SIDE; ++k) {
    const bool left = k % SIDE < SIDE / 2;
    uint8_t* pixel = saver_.background.pixels + static_cast<size_t>(k) * 3;
    pixel[0] = left ? 250 : 10;
    pixel[1] = 10;
    pixel[2] = left ? 10 : 250;
  }
  saver_.background.width = SIDE;
  saver_.background.height = SIDE;
  saver_.background.channels = 3;
  saver_.background.dirty = true;
  Ripple();
  for (const int32_t mode : {MultiMonitorEach, MultiMonitorAcross}) {
    LayOut(mode);
    const std::vector<uint8_t> frame = Draw();
    double red = 0;
    double blue = 0;
    MeanRedBlue(Columns(frame, 0, FRAME_WIDTH), &red, &blue);
    EXPECT_GT(red, 3 * blue) << "left monitor, choice " << mode;
    MeanRedBlue(Columns(frame, RIGHT_MONITOR_X, FRAME_WIDTH), &red, &blue);
    EXPECT_GT(blue, 3 * red) << "right monitor, choice " << mode;
  }
  // The overlay's glyphs that follow must see the whole font picture again.
  GLfloat matrix[16];
  glGetFloatv(GL_TEXTURE_MATRIX, matrix);
  for (int32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(matrix[k], k % 5 == 0 ? 1.0f : 0.0f) << k;
  }
}

// Four GL floats, for comparing a read-back vector with the one the effect sets.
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
