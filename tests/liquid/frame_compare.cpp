// Comparing a rendered frame with its reference image.
#include "frame_compare.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "image/image.h"
#include "image/picture_file.h"
#include "support/png_file.h"
#include "support/test_output.h"

namespace {

// Share of pixels allowed past the tolerance.
constexpr double OUTLIER_SHARE = 0.005;

bool Exists(const std::string& path) {
  return static_cast<bool>(std::ifstream(path));
}

} // namespace

::testing::AssertionResult MatchesReference(const std::string& set, const std::string& name,
                                            const uint8_t* rgba, int32_t width, int32_t height,
                                            int32_t tolerance) {
  const std::string framePath = TestOutputPath("frame_" + set + "_" + name + ".png");
  WritePng(framePath, rgba, width, height, 4);

  const std::string referencePath =
      std::string(MENISCUS_REFERENCE_DIR) + "/" + set + "/" + name + ".png";
  if (!Exists(referencePath)) {
    if (std::getenv("MENISCUS_WRITE_REFERENCES") != nullptr &&
        WritePng(referencePath, rgba, width, height, 4)) {
      return ::testing::AssertionSuccess() << "wrote " << referencePath;
    }
    return ::testing::AssertionFailure() << "no reference " << referencePath;
  }
  Image reference;
  if (Failed(LoadPictureFile(referencePath.c_str(), &reference))) {
    return ::testing::AssertionFailure() << "unreadable reference " << referencePath;
  }
  if (reference.width != width || reference.height != height) {
    return ::testing::AssertionFailure()
           << "reference is " << reference.width << " x " << reference.height;
  }
  int64_t outliers = 0;
  int32_t worst = 0;
  const int32_t channels = reference.channels;
  for (int64_t k = 0; k < int64_t{width} * height; ++k) {
    int32_t difference = 0;
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t d = std::abs(rgba[k * 4 + c] - reference.pixels[k * channels + c]);
      difference = d > difference ? d : difference;
    }
    worst = difference > worst ? difference : worst;
    outliers += difference > tolerance ? 1 : 0;
  }
  if (outliers > static_cast<int64_t>(OUTLIER_SHARE * width * height)) {
    return ::testing::AssertionFailure()
           << framePath << ": " << outliers << " pixels differ from " << referencePath
           << " by more than " << tolerance << " (worst " << worst << ")";
  }
  return ::testing::AssertionSuccess();
}
