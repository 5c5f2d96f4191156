// The liquid effect's run slots: the scene set up on the saver window's device context, one
// simulated and drawn frame per Update, and the teardown.
#include "liquid/liquid_saver.h"

#include <cstdint>

#include "common/clock.h"
#include "common/encoded_text.h"
#include "common/random.h"
#include "gl/gl_context.h"
#include "image/picture_file.h"
#include "liquid/overlay.h"
#include "liquid/renderer.h"
#include "literals.h"

namespace {

// The frame-rate overlay: a 100 x 50 glyph space, the rate written near the top-left corner.
constexpr float OVERLAY_WIDTH = 100;
constexpr float OVERLAY_HEIGHT = 50;
constexpr float FRAME_RATE_X = 1;
constexpr float FRAME_RATE_Y = 48;

// The grid size from the settings, raised to the smallest grid and written back.
void ClampGridSettings(EffectSettings& settings) {
  if (settings.gridColumns < MIN_GRID_COLUMNS) {
    settings.gridColumns = MIN_GRID_COLUMNS;
  }
  if (settings.gridRows < MIN_GRID_ROWS) {
    settings.gridRows = MIN_GRID_ROWS;
  }
}

const char* BuiltInImageName(int32_t textureMode, EncodedText& chromify, EncodedText& sky) {
  switch (textureMode) {
  case TextureChromify:
    return chromify.Text();
  case TextureSky:
    return sky.Text();
  default:
    return nullptr;
  }
}

void LoadImages(LiquidSaver& saver) {
  const EffectSettings& settings = saver.state.settings;
  EncodedText fontName(literal::FontImageName);
  if (!Failed(saver.font.LoadFromResource(fontName.Text()))) {
    saver.textures.Bind(&saver.font);
  }
  EncodedText chromifyName(literal::ChromifyImageName);
  EncodedText skyName(literal::SkyImageName);
  if (const char* name = BuiltInImageName(settings.textureMode, chromifyName, skyName)) {
    saver.background.LoadFromResource(name);
  } else if (settings.textureMode == TextureCustom) {
    LoadPictureFile(settings.customImagePath, &saver.background);
  }
}

void DrawSurfaceWithBackground(LiquidSaver& saver) {
  const EffectSettings& settings = saver.state.settings;
  EncodedText marker(literal::SphereMapMarker);
  SurfaceTexturing texturing =
      ChooseTexturing(settings.textureMode, settings.customImagePath, marker.Text());
  // A custom picture that could not be loaded leaves the surface white rather than showing
  // whatever texture happens to be bound.
  if (settings.textureMode == TextureCustom && !saver.background.HasPixels()) {
    texturing = SurfaceTexturing{false, false};
  }
  SetSurfaceTextured(texturing.textured);
  if (texturing.textured) {
    saver.textures.Bind(&saver.background);
  }
  // Only the built-in sphere maps are drawn smooth; a custom one keeps the fixed coordinates.
  const bool builtInSphereMap =
      settings.textureMode == TextureChromify || settings.textureMode == TextureSky;
  DrawLiquidSurface(saver.state.grid, saver.arrayLocking, texturing.sphereMapped,
                    settings.colorTweakEnabled != 0,
                    builtInSphereMap ? &saver.smoothReflection : nullptr);
}

void DrawFrameRate(LiquidSaver& saver) {
  const int32_t rate = CountFrame(saver.state.frameRate, saver.state.clock);
  saver.textures.Bind(&saver.font);
  BeginOverlay(OVERLAY_WIDTH, OVERLAY_HEIGHT);
  SetOpaqueWhite();
  EncodedText format(literal::FrameRateFormat);
  DrawText(FRAME_RATE_X, FRAME_RATE_Y, 0, format.Text(), rate);
  EndOverlay();
}

} // namespace

LiquidSaver::LiquidSaver() {
  ResetDefaults(nullptr, 0);
}

// A run that never reached Shutdown leaves no worker threads behind: the state ends them.
LiquidSaver::~LiquidSaver() = default;

HResult LiquidSaver::Init(NativeWindow window, NativeDC dc) {
  int32_t width = 0;
  int32_t height = 0;
  DrawableSize(window, dc, &width, &height);
  SeedSaverRandom(static_cast<uint32_t>(static_cast<uint64_t>(ClockMs())));
  if (!SetUpGLContext(dc, &glContext, nullptr)) {
    return HR_FAIL;
  }
  EffectSettings& settings = state.settings;
  ClampGridSettings(settings);
  if (!BuildSurface(state, settings.gridColumns, settings.gridRows)) {
    // Without a grid there is nothing to draw: give the context back so the run ends cleanly.
    ReleaseGLContext(dc, glContext);
    glContext = nullptr;
    return HR_OUTOFMEMORY;
  }
  settings.vertexCount = state.grid.vertexCount;
  SetFixedSceneState(width, height);
  drawableLayout = SingleViewportLayout(width, height);
  arrayLocking = FindArrayLocking();
  KeepSceneMemoryBetweenFrames();
  smoothReflection.Start(settings.smoothReflections != 0);
  StartMovement(state.movement, settings);
  LoadImages(*this);
  state.frameRate = FrameRateCounter{};
  ResetSimulation(state);
  state.engine.workers.Start();
  Step(state, 0);
  return HR_OK;
}

HResult LiquidSaver::Update(NativeWindow window, NativeDC dc) {
  // Nothing to simulate before a successful Init or after Shutdown.
  if (state.grid.positions == nullptr) {
    return HR_OK;
  }
  Step(state, BeginFrameTiming(state.timing, state.clock));
  Render(window, dc);
  EndFrameTiming(state, state.clock);
  return HR_OK;
}

// The frame of one simulation step on every monitor of the layout: the same pose in each
// viewport, black wherever no viewport lies, the frame rate once on the primary monitor.
HResult LiquidSaver::Render(NativeWindow, NativeDC dc) {
  if (glContext == nullptr) {
    return HR_OK;
  }
  const MonitorLayout& layout = monitorLayout.viewportCount > 0 ? monitorLayout : drawableLayout;
  // Only the desktop snapshot is a picture of the screen; every other background is the same
  // whole picture on each monitor.
  const bool desktop = state.settings.textureMode == TextureDesktop;
  const SurfacePose pose = PoseOf(state.movement);
  ClearFrame();
  for (int32_t i = 0; i < layout.viewportCount; ++i) {
    const SurfaceViewport& viewport = layout.viewports[i];
    const DrawRect& area = viewport.area;
    SetSurfaceView(area.x, area.y, area.width, area.height, viewport.aspectScale);
    if (desktop) {
      SetTextureWindow(viewport.textureLeft, viewport.textureBottom, viewport.textureWidth,
                       viewport.textureHeight);
    }
    SetSurfacePose(pose);
    DrawSurfaceWithBackground(*this);
  }
  if (desktop) {
    SetTextureWindow(0, 0, 1, 1);
  }
  if (showFrameRate != 0) {
    const DrawRect& overlay = layout.overlay;
    SetSurfaceView(overlay.x, overlay.y, overlay.width, overlay.height, 1.0f);
    DrawFrameRate(*this);
  }
  PresentFrame(dc);
  return HR_OK;
}

HResult LiquidSaver::Shutdown(NativeWindow, NativeDC dc) {
  state.engine.workers.Stop();
  FreeDripPool(state.drips);
  FreeSurface(state);
  smoothReflection.Stop();
  ReleaseGLContext(dc, glContext);
  glContext = nullptr;
  return HR_OK;
}

void LiquidSaver::Resize(NativeWindow window) {
  if (glContext == nullptr) {
    return;
  }
  int32_t width = 0;
  int32_t height = 0;
  DrawableSize(window, nullptr, &width, &height);
  SetViewport(width, height);
  drawableLayout = SingleViewportLayout(width, height);
}
