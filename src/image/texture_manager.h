// Lazy upload of Images as OpenGL textures, shrunk to the GL limit where needed. Acts only on its
// arguments and the current GL context.
#pragma once

#include <cstdint>

#include "common/result.h"

class Image;

class TextureManager {
public:
  // Binds the image's texture, uploading it first when it is new or dirty (and shrinking it to
  // the GL limit). HR_POINTER for null, HR_FAIL when the image has no pixels (or not 3 or 4
  // channels, which GL would read past), leaving the current binding alone; a Rescale failure as
  // it came; HR_OK otherwise, also when GL refused the upload (the image then stays unuploaded
  // and the next Bind tries again).
  HResult Bind(Image* image);

  // HR_POINTER for null, HR_FALSE when there is no texture, HR_OK after deleting it.
  HResult DeleteTexture(Image* image);

  // Resamples the pixels to newWidth x newHeight, nearest or interpolated. HR_FAIL without
  // pixels (or channels) or for a side below 1, HR_FALSE when the size is unchanged,
  // HR_OUTOFMEMORY when the new pixels cannot be had.
  HResult Rescale(Image* image, int32_t newWidth, int32_t newHeight, bool smooth);

  // Bind's step for pictures beyond the GL limit: each side above maxSize is cut to it with an
  // interpolated Rescale, and a line goes to the debug log. HR_OK when nothing needed doing or
  // the picture was shrunk, else Rescale's failure.
  HResult FitToMaxSize(Image* image, int32_t maxSize);

private:
  // Uploads the pixels under a new texture name, left bound. When GL refuses them the name is
  // released and the image stays unuploaded.
  void Upload(Image* image);
};

// printf-style text to the system debugger output (standard error elsewhere), one line a call.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
