// Lazy texture upload of Images, the shrinking of pictures beyond the GL limit, and resampling.
#include "image/texture_manager.h"

#include <cmath>
#include <new>

#include "common/opengl.h"
#include "image/image.h"

namespace {

// Enough to drain the error flags of every kind a context keeps.
constexpr int32_t MAX_STALE_ERRORS = 16;

bool HasUploadablePixels(const Image& image) {
  return image.pixels != nullptr && image.width > 0 && image.height > 0 &&
         (image.channels == 3 || image.channels == 4);
}

// Errors left by earlier calls would otherwise be taken for the upload's own.
void DiscardStaleErrors() {
  for (int32_t k = 0; k < MAX_STALE_ERRORS; ++k) {
    if (glGetError() == GL_NO_ERROR)
      return;
  }
}

void SetUploadState() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// The source rows and columns either side of a position, the fraction between them, and the
// two kept inside the picture.
struct Span {
  int32_t low;
  int32_t high;
  float fraction;
};

Span SpanAt(float position, int32_t last) {
  auto low = static_cast<int32_t>(position);
  auto high = static_cast<int32_t>(std::ceil(position));
  const float fraction = position - static_cast<float>(low);
  if (low > last)
    low = last;
  if (high > last)
    high = last;
  return {low, high, fraction};
}

uint8_t Blend(const uint8_t* q00, const uint8_t* q10, const uint8_t* q11, const uint8_t* q01,
              float tx, float ty) {
  const float value =
      (1 - tx) * (1 - ty) * *q00 + tx * (1 - ty) * *q10 + tx * ty * *q11 + (1 - tx) * ty * *q01;
  return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

void ResampleRow(const Image& image, uint8_t* out, int32_t newWidth, float stepX, const Span& y,
                 bool smooth) {
  const int32_t channels = image.channels;
  const int32_t rowBytes = image.width * channels;
  const uint8_t* low = image.pixels + static_cast<int64_t>(y.low) * rowBytes;
  const uint8_t* high = image.pixels + static_cast<int64_t>(y.high) * rowBytes;
  float fx = 0;
  for (int32_t i = 0; i < newWidth; ++i, fx += stepX) {
    const Span x = SpanAt(fx, image.width - 1);
    for (int32_t c = 0; c < channels; ++c) {
      const uint8_t* q00 = low + x.low * channels + c;
      if (smooth) {
        out[c] = Blend(q00, low + x.high * channels + c, high + x.high * channels + c,
                       high + x.low * channels + c, x.fraction, y.fraction);
      } else {
        out[c] = *q00;
      }
    }
    out += channels;
  }
}

} // namespace

HResult TextureManager::Bind(Image* image) {
  if (image == nullptr)
    return HR_POINTER;
  if (image->dirty)
    DeleteTexture(image);
  if (image->texId != 0) {
    glBindTexture(GL_TEXTURE_2D, image->texId);
    return HR_OK;
  }
  if (!HasUploadablePixels(*image))
    return HR_FAIL;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  const HResult fitted = FitToMaxSize(image, maxSize);
  if (Failed(fitted))
    return fitted;
  Upload(image);
  return HR_OK;
}

void TextureManager::Upload(Image* image) {
  DiscardStaleErrors();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  SetUploadState();
  const GLenum format = image->channels == 4 ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, image->channels, image->width, image->height, 0, format,
               GL_UNSIGNED_BYTE, image->pixels);
  if (glGetError() != GL_NO_ERROR) {
    // Left unuploaded and dirty, so the next Bind tries again; the refused name goes at once.
    glDeleteTextures(1, &name);
    return;
  }
  image->texId = name;
  image->dirty = false;
}

HResult TextureManager::FitToMaxSize(Image* image, int32_t maxSize) {
  if (maxSize < 1 || (image->width <= maxSize && image->height <= maxSize))
    return HR_OK;
  const int32_t newWidth = image->width < maxSize ? image->width : maxSize;
  const int32_t newHeight = image->height < maxSize ? image->height : maxSize;
  DebugLog("Rescaling texture, %s %dx%d resizing to %dx%d\n", image->NameText(), image->width,
           image->height, newWidth, newHeight);
  const HResult result = Rescale(image, newWidth, newHeight, true);
  return Failed(result) ? result : HR_OK;
}

HResult TextureManager::DeleteTexture(Image* image) {
  if (image == nullptr)
    return HR_POINTER;
  if (image->texId == 0)
    return HR_FALSE;
  const GLuint name = image->texId;
  glDeleteTextures(1, &name);
  image->texId = 0;
  return HR_OK;
}

HResult TextureManager::Rescale(Image* image, int32_t newWidth, int32_t newHeight, bool smooth) {
  if (image == nullptr || image->pixels == nullptr || image->width < 1 || image->height < 1 ||
      image->channels < 1 || newWidth < 1 || newHeight < 1) {
    return HR_FAIL;
  }
  if (newWidth == image->width && newHeight == image->height)
    return HR_FALSE;
  const int64_t rowBytes = static_cast<int64_t>(newWidth) * image->channels;
  const int64_t bytes = rowBytes * newHeight;
  uint8_t* resampled = bytes <= INT32_MAX ? new (std::nothrow) uint8_t[bytes] : nullptr;
  if (resampled == nullptr)
    return HR_OUTOFMEMORY;
  const float stepX = static_cast<float>(image->width) / static_cast<float>(newWidth);
  const float stepY = static_cast<float>(image->height) / static_cast<float>(newHeight);
  // Positions grow by adding the step, as the resampling has always done.
  float fy = 0;
  for (int32_t j = 0; j < newHeight; ++j, fy += stepY) {
    ResampleRow(*image, resampled + j * rowBytes, newWidth, stepX, SpanAt(fy, image->height - 1),
                smooth);
  }
  delete[] image->pixels;
  image->pixels = resampled;
  image->width = newWidth;
  image->height = newHeight;
  image->dirty = true;
  return HR_OK;
}
