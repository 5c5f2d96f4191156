// Picture files where there is no system decoder: PNG files only, read whole after the checks on
// the path and the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "common/scoped_handle.h"
#include "image/image.h"
#include "image/picture_file.h"
#include "image/png_reader.h"

namespace {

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

} // namespace

HResult LoadPictureFile(const char* path, Image* image) {
  if (image == nullptr) {
    return HR_POINTER;
  }
  image->ClearPixels();
  if (path == nullptr || path[0] == '\0' || IsDevicePath(path)) {
    return HR_INVALIDARG;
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
  return DecodePng(bytes.get(), size, image);
}
