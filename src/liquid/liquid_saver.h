// The liquid effect as the application object: the framework's operations implemented by the
// grid, the simulation, the renderer, the desktop snapshot and the liquid settings.
#pragma once

#include "image/image.h"
#include "image/texture_manager.h"
#include "liquid/liquid_state.h"
#include "liquid/renderer.h"
#include "liquid/smooth_reflection.h"
#include "shell/saver_app.h"

class LiquidSaver : public SaverApp {
public:
  LiquidSaver();
  ~LiquidSaver() override;

  void BindSettings(NativeWindow window, bool save, NativeKey key, int32_t group,
                    int32_t firstIndex) override;
  HResult Init(NativeWindow window, NativeDC dc) override;
  HResult Update(NativeWindow window, NativeDC dc) override;
  HResult Render(NativeWindow window, NativeDC dc) override;
  HResult Shutdown(NativeWindow window, NativeDC dc) override;
  void ResetDefaults(NativeWindow window, int32_t unused) override;
  void Resize(NativeWindow window) override;
  void Prepare() override;

  // Where the desktop cannot be read, the "Desktop" background becomes the chrome map; without
  // this it stays empty, as on Windows.
  bool chromeWithoutDesktop = false;
  // The effect's settings and the run's simulation.
  LiquidState state;
  NativeGLContext glContext = nullptr;
  // The context's array locking, found by Init.
  ArrayLocking arrayLocking;
  // The whole drawable as one monitor, for a run that laid out no monitors (monitorLayout empty).
  MonitorLayout drawableLayout;
  TextureManager textures;
  // The chrome and sky reflections for each pixel, while smoothReflections is on and the driver
  // can.
  SmoothReflection smoothReflection;
  Image background;
  Image font;
};
