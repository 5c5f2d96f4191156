// Picture files on Linux: the file is checked and read whole, then decoded by Debian's libpng
// (PNG, through its simplified API) or libjpeg-turbo (JPEG), chosen by the file's signature. The
// picture's size is checked from its header before any pixels are decoded; a truncated or
// damaged file fails the load (for JPEG, whose decoder only warns about one, by its warning).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
// jpeglib.h wants FILE declared first.
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <new>
#include <png.h>

#include "common/scoped_handle.h"
#include "image/image.h"
#include "image/picture_file.h"

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t JPEG_SIGNATURE[3] = {0xFF, 0xD8, 0xFF};
constexpr int32_t RGB_CHANNELS = 3;
constexpr int32_t RGBA_CHANNELS = 4;

struct FileCloser {
  using Handle = int;
  static Handle Invalid() { return -1; }
  void operator()(int descriptor) const { close(descriptor); }
};
using ScopedFile = ScopedHandle<FileCloser>;

bool ReadWhole(int descriptor, uint8_t* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(descriptor, buffer + done, size - done);
    if (got <= 0) {
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool StartsWith(const uint8_t* data, size_t size, const uint8_t* signature, size_t length) {
  return size >= length && std::memcmp(data, signature, length) == 0;
}

// Frees the simplified API's read state on every way out.
class ScopedPngImage {
public:
  ScopedPngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~ScopedPngImage() { png_image_free(&image); }
  ScopedPngImage(const ScopedPngImage&) = delete;
  ScopedPngImage& operator=(const ScopedPngImage&) = delete;

  png_image image;
};

HResult DecodePngFile(const uint8_t* data, size_t size, Image* image) {
  ScopedPngImage png;
  if (png_image_begin_read_from_memory(&png.image, data, size) == 0) {
    return HR_FAIL;
  }
  if (!PictureSizeAllowed(png.image.width, png.image.height)) {
    return HR_INVALIDARG;
  }
  const bool alpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const int32_t channels = alpha ? RGBA_CHANNELS : RGB_CHANNELS;
  const size_t stride = size_t{png.image.width} * channels;
  std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[stride * png.image.height]);
  if (!rows) {
    return HR_OUTOFMEMORY;
  }
  // A truncated or damaged stream is an error of libpng's; its warnings (a known-bad colour
  // profile, say) are not.
  if (png_image_finish_read(&png.image, nullptr, rows.get(), 0, nullptr) == 0) {
    return HR_FAIL;
  }
  return StoreTopDownPixels(image, rows.get(), static_cast<int32_t>(png.image.width),
                            static_cast<int32_t>(png.image.height), channels, stride);
}

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
// decoding function, which holds nothing that needs a destructor.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool warned;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level) {
  // Level -1 is a warning about damaged data (a truncated file among them).
  if (level < 0) {
    reinterpret_cast<JpegErrors*>(info->err)->warned = true;
  }
}

struct JpegPixels {
  uint8_t* rows = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

HResult DecodeJpegRows(const uint8_t* data, size_t size, JpegPixels* pixels) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  errors.manager.emit_message = OnJpegMessage;
  errors.warned = false;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    delete[] pixels->rows;
    pixels->rows = nullptr;
    return HR_FAIL;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!PictureSizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return HR_INVALIDARG;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const size_t stride = size_t{info.output_width} * RGB_CHANNELS;
  pixels->rows = new (std::nothrow) uint8_t[stride * info.output_height];
  if (pixels->rows == nullptr) {
    jpeg_destroy_decompress(&info);
    return HR_OUTOFMEMORY;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels->rows + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  pixels->width = static_cast<int32_t>(info.output_width);
  pixels->height = static_cast<int32_t>(info.output_height);
  jpeg_destroy_decompress(&info);
  if (errors.warned) {
    delete[] pixels->rows;
    pixels->rows = nullptr;
    return HR_FAIL;
  }
  return HR_OK;
}

HResult DecodeJpegFile(const uint8_t* data, size_t size, Image* image) {
  JpegPixels pixels;
  const HResult decoded = DecodeJpegRows(data, size, &pixels);
  if (Failed(decoded)) {
    return decoded;
  }
  std::unique_ptr<uint8_t[]> rows(pixels.rows);
  return StoreTopDownPixels(image, rows.get(), pixels.width, pixels.height, RGB_CHANNELS,
                            size_t{static_cast<uint32_t>(pixels.width)} * RGB_CHANNELS);
}

} // namespace

HResult LoadPictureFile(const char* path, Image* image) {
  const HResult begun = BeginPictureLoad(path, image);
  if (Failed(begun)) {
    return begun;
  }
  // Non-blocking, so that a FIFO cannot hold the saver up before the type check below.
  ScopedFile file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status = {};
  if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size <= 0 || status.st_size > PICTURE_MAX_FILE_BYTES) {
    return HR_FAIL;
  }
  const auto size = static_cast<size_t>(status.st_size);
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
  if (!bytes) {
    return HR_OUTOFMEMORY;
  }
  if (!ReadWhole(file.Get(), bytes.get(), size)) {
    return HR_FAIL;
  }
  if (StartsWith(bytes.get(), size, PNG_SIGNATURE, sizeof PNG_SIGNATURE)) {
    return DecodePngFile(bytes.get(), size, image);
  }
  if (StartsWith(bytes.get(), size, JPEG_SIGNATURE, sizeof JPEG_SIGNATURE)) {
    return DecodeJpegFile(bytes.get(), size, image);
  }
  return HR_FAIL;
}
