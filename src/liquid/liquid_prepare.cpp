// Work before the saver window exists: in the "Desktop" texture mode the desktop is photographed
// now, while no window of the program covers it, and becomes the surface's background. Where the
// platform has no screen capture the background stays empty, or becomes the chrome map where the
// program asks for that; on a secure desktop the chrome map stands in.
#include "common/opengl.h"
#include "image/desktop_snapshot.h"
#include "liquid/liquid_saver.h"

namespace {

// Without a current context the GL answers every query with nothing.
bool GLContextIsCurrent() {
  return glGetString(GL_VERSION) != nullptr;
}

} // namespace

void LiquidSaver::Prepare() {
  if (state.settings.textureMode != TextureDesktop)
    return;
  // The desktop of this run is not the user's: the built-in chrome map stands in for it, for this
  // run only (a saver run stores no effect settings).
  if (onSecureDesktop) {
    state.settings.textureMode = TextureChromify;
    return;
  }
  uint8_t* snapshot = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  if (!SnapshotDesktop(&snapshot, &width, &height)) {
    if (chromeWithoutDesktop)
      state.settings.textureMode = TextureChromify;
    return;
  }

  // The snapshot's buffer is allocated as image pixels are, so the image takes it over.
  background.ClearPixels();
  background.SetName("From memory");
  background.pixels = snapshot;
  background.width = width;
  background.height = height;
  background.channels = 3;
  background.dirty = true;
  if (GLContextIsCurrent())
    textures.Bind(&background);
}
