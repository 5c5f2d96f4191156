// libFuzzer entry: any bytes as a TEX resource. A decode either fails and leaves the image empty,
// or gives a consistent picture that serialises back to itself.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/image.h"

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

void CheckDecoded(Image& image) {
  Check(image.pixels != nullptr && image.width > 0 && image.height > 0);
  Check(image.channels == 3 || image.channels == 4);
  int32_t size = 0;
  Check(image.Serialize(true, nullptr, 0, &size, true) == HR_OK);
  std::vector<uint8_t> payload(static_cast<size_t>(size));
  Check(image.Serialize(true, payload.data(), size, nullptr, false) == HR_OK);
  Image copy;
  Check(copy.Serialize(false, payload.data(), size, nullptr, false) == HR_OK);
  Check(copy.width == image.width && copy.height == image.height);
  // Reading every pixel lets the sanitizer see any buffer that is shorter than it claims.
  uint32_t sum = 0;
  for (int64_t k = 0; k < int64_t{image.width} * image.height * image.channels; ++k) {
    sum += image.pixels[k] ^ copy.pixels[k];
  }
  Check(sum == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX)
    return 0;
  Image image;
  const HResult result = image.LoadPacked(data, static_cast<int32_t>(size));
  if (Failed(result)) {
    Check(image.pixels == nullptr && image.width == 0 && image.height == 0 && image.dirty);
  } else {
    CheckDecoded(image);
  }
  return 0;
}
