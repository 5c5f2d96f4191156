// Lazy upload of Images as OpenGL textures, and the 2-D overlay pass that draws meshes and
// bitmap-font text over the scene. Acts only on its arguments and the current GL context.
#pragma once

#include <cstdint>

#include "common/result.h"

class Image;
class QuadMesh;

class TextureManager {
 public:
  // Binds the image's texture, uploading it first when it is new or dirty (and shrinking it to
  // the GL limit). HR_POINTER for null, HR_FAIL when the image has no pixels, a Rescale failure
  // as it came; HR_OK otherwise, also when GL refused the upload.
  HResult Bind(Image* image);

  // HR_POINTER for null, HR_FALSE when there is no texture, HR_OK after deleting it.
  HResult DeleteTexture(Image* image);

  // Resamples the pixels to newWidth x newHeight, nearest or interpolated. HR_FAIL without
  // pixels or for a side below 1, HR_FALSE when the size is unchanged, HR_OUTOFMEMORY.
  HResult Rescale(Image* image, int32_t newWidth, int32_t newHeight, bool smooth);

  // Starts the overlay pass: a width x height orthographic space, origin at the lower left.
  HResult BeginOverlay(float width, float height);

  // Loads a column-major 4x4 matrix into the current matrix; HR_POINTER for null.
  HResult LoadMatrix(const float* matrix);

  // Draws a mesh from its client arrays; HR_FAIL for null.
  HResult DrawMesh(QuadMesh* mesh);

  // Draws printf-formatted text one glyph quad per character, from the bound atlas. flags bit 0
  // centres the text on x. HR_FALSE for an empty text, else DrawMesh's result.
  HResult DrawText(float x, float y, int32_t flags, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
};

// printf-style text to the system debugger output (standard error elsewhere), one line a call.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
