// The saver drawing whole frames through the real Init, Render and Shutdown on a render target,
// for the frame tests: the fixture that starts it, ripples its surface and reads its frames back,
// and the measures of a frame the tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/random.h"
#include "frame_compare.h"
#include "gl/gl_context.h"
#include "liquid/liquid_saver.h"
#include "liquid/renderer.h"
#include "quad_strip_drawing.h"
#include "support/render_target.h"
#include "support/test_output.h"

constexpr int32_t FRAME_WIDTH = 256;
constexpr int32_t FRAME_HEIGHT = 192;
constexpr float FRAME_STEP = 1.0f / 30;
constexpr int32_t RIPPLE_STEPS = 45;

// Writes a picture for the custom background, coloured squares, to the file. Returns its path.
const std::string& WriteCustomPicture(const ScratchFile& file);

// A scripted clock for the frame-rate display, read once a frame: a frame every 16 ms from the
// last restart.
double ScriptedClock();
void RestartScriptedClock();

// The brightest of a frame's pixels, by the sum of its channels.
int32_t Brightest(const std::vector<uint8_t>& frame);

// How many pixels of two frames differ in any channel by more than `by`.
int64_t PixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int by);

// A saver on a width x height render target, shut down after each test. Base is the GoogleTest
// fixture class (::testing::Test, or ::testing::TestWithParam<...> for a table of cases).
template <typename Base> class SaverOnTarget : public Base {
protected:
  SaverOnTarget(int32_t width, int32_t height) : target_(width, height) {}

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

// The saver on a target of the reference frames' size.
class SaverFrame : public SaverOnTarget<::testing::Test> {
protected:
  SaverFrame() : SaverOnTarget(FRAME_WIDTH, FRAME_HEIGHT) {}
  SaverFrame(int32_t width, int32_t height) : SaverOnTarget(width, height) {}
};
