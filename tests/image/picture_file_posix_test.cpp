// The user's own picture: picture files read through libpng and libjpeg-turbo into the Image's
// bottom-first rows, and the refusal of paths and files that are not a picture of sensible size.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/picture_file.h"
#include "support/png_file.h"

namespace {

std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream file(std::string(MENISCUS_FIXTURE_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
}

// Rows of `expected` are top row first; the image's are bottom row first.
void ExpectRowsFlipped(const Image& image, const std::vector<uint8_t>& expected) {
  const size_t row = static_cast<size_t>(image.width) * image.channels;
  ASSERT_EQ(expected.size(), row * image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* got = image.pixels + static_cast<size_t>(image.height - 1 - y) * row;
    ASSERT_TRUE(std::equal(got, got + row, expected.begin() + y * row)) << "row " << y;
  }
}

class CustomImageFile : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/meniscus_custom_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    for (const std::string& path : made_) {
      unlink(path.c_str());
    }
    rmdir(directory_.c_str());
  }
  std::string Path(const char* name) {
    made_.push_back(directory_ + "/" + name);
    return made_.back();
  }
  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string directory_;
  std::vector<std::string> made_;
};

TEST_F(CustomImageFile, LoadsAPictureFile) {
  Image image;
  EXPECT_EQ(LoadPictureFile(Write("lake.png", ReadFixture("filters_rgba.png")).c_str(), &image),
            HR_OK);
  EXPECT_EQ(image.width, 24);
  ExpectRowsFlipped(image, ReadFixture("filters_rgba.raw"));
}

// Windows' device names are plain file names here.
TEST_F(CustomImageFile, LoadsFilesNamedLikeWindowsDevices) {
  for (const char* name : {"aux.png", "con.png", "nul.png", "com1.png", "NUL"}) {
    Image image;
    EXPECT_EQ(LoadPictureFile(Write(name, ReadFixture("filters_rgba.png")).c_str(), &image), HR_OK)
        << name;
    EXPECT_TRUE(image.HasPixels()) << name;
  }
}

// A file far larger than the picture in it: private ancillary chunks of 72 MB in all, which a
// reader skips, before the end chunk. Each is 6 MB, below the size up to which libpng reads an
// ancillary chunk at all.
TEST_F(CustomImageFile, LoadsALargeFile) {
  std::vector<uint8_t> png = ReadFixture("filters_rgba.png");
  const uint32_t padding = 6000000;
  const int chunks = 12;
  std::vector<uint8_t> chunk(12 + size_t{padding}, 0);
  const uint8_t head[8] = {padding >> 24,
                           (padding >> 16) & 0xFF,
                           (padding >> 8) & 0xFF,
                           padding & 0xFF,
                           'p',
                           'r',
                           'V',
                           't'};
  std::copy(head, head + 8, chunk.begin());
  const uLong crc = crc32(0, chunk.data() + 4, padding + 4);
  for (int k = 0; k < 4; ++k) {
    chunk[8 + padding + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
  }
  for (int k = 0; k < chunks; ++k) {
    png.insert(png.end() - 12, chunk.begin(), chunk.end());
  }
  ASSERT_GT(png.size(), 72000000u);
  Image image;
  ASSERT_EQ(LoadPictureFile(Write("large.png", png).c_str(), &image), HR_OK);
  ExpectRowsFlipped(image, ReadFixture("filters_rgba.raw"));
}

TEST_F(CustomImageFile, ReadsPngThroughLibpngWithEveryPixelInPlace) {
  const struct {
    const char* png;
    const char* raw;
    int32_t channels;
  } cases[] = {{"filters_rgba.png", "filters_rgba.raw", 4}, {"palette.png", "palette.raw", 4}};
  for (const auto& c : cases) {
    Image image;
    ASSERT_EQ(LoadPictureFile(Write(c.png, ReadFixture(c.png)).c_str(), &image), HR_OK) << c.png;
    EXPECT_EQ(image.channels, c.channels) << c.png;
    EXPECT_TRUE(image.dirty) << c.png;
    ExpectRowsFlipped(image, ReadFixture(c.raw));
  }
  const uint8_t bottomUp[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 2 x 2, RGB
  Image image;
  ASSERT_EQ(LoadPictureFile(Write("rgb.png", EncodePng(bottomUp, 2, 2, 3)).c_str(), &image), HR_OK);
  EXPECT_EQ(image.channels, 3);
  EXPECT_TRUE(std::equal(bottomUp, bottomUp + 12, image.pixels));
}

// A red-to-blue gradient from top to bottom.
TEST_F(CustomImageFile, ReadsJpegThroughLibjpeg) {
  Image image;
  ASSERT_EQ(LoadPictureFile(Write("gradient.jpg", ReadFixture("gradient.jpg")).c_str(), &image),
            HR_OK);
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 10);
  ASSERT_EQ(image.channels, 3);
  EXPECT_TRUE(image.dirty);
  const uint8_t* bottom = image.pixels;
  const uint8_t* top = image.pixels + 9 * 20 * 3;
  EXPECT_GT(bottom[2], 200);
  EXPECT_LT(bottom[0], 60);
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[2], 60);
}

// The JPEG's frame header with its height and width rewritten.
std::vector<uint8_t> JpegWithSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  for (size_t k = 0; k + 9 < jpeg.size(); ++k) {
    if (jpeg[k] == 0xFF && jpeg[k + 1] == 0xC0) {
      jpeg[k + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[k + 6] = static_cast<uint8_t>(height);
      jpeg[k + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[k + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

TEST_F(CustomImageFile, RefusesBadAndOversizedPicturesOfEitherKind) {
  const std::vector<uint8_t> jpeg = ReadFixture("gradient.jpg");
  const std::vector<uint8_t> png = ReadFixture("filters_rgba.png");
  std::vector<uint8_t> cutJpeg = jpeg;
  cutJpeg.resize(jpeg.size() * 2 / 3);
  std::vector<uint8_t> badChecksum = png;
  badChecksum[40] ^= 0x55;
  std::vector<uint8_t> damagedJpeg = jpeg;
  for (size_t k = jpeg.size() / 2; k < jpeg.size() - 2; ++k) {
    damagedJpeg[k] = 0xFF;
  }
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    HResult result;
  } cases[] = {
      {"cut.jpg", cutJpeg, HR_FAIL},
      {"damaged.jpg", damagedJpeg, HR_FAIL},
      {"wide.jpg", JpegWithSize(jpeg, PICTURE_MAX_SIDE + 1, 10), HR_INVALIDARG},
      {"many.jpg", JpegWithSize(jpeg, 10000, 10000), HR_INVALIDARG},
      {"wide.png", WithSize(png, PICTURE_MAX_SIDE + 1, 1), HR_INVALIDARG},
      {"many.png", WithSize(png, 10000, 10000), HR_INVALIDARG},
      {"header.png", std::vector<uint8_t>(png.begin(), png.begin() + 20), HR_FAIL},
      {"checksum.png", badChecksum, HR_FAIL},
      {"rows-missing.png", WithSize(png, 24, 17), HR_FAIL},
      {"no-height.png", WithSize(png, 24, 0), HR_FAIL},
      {"signature.jpg", {0xFF, 0xD8}, HR_FAIL},
      {"gradient.gif", ReadFixture("gradient.gif"), HR_FAIL},
      {"gradient.tif", ReadFixture("gradient.tif"), HR_FAIL},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}, HR_FAIL},
  };
  for (const auto& c : cases) {
    Image image;
    EXPECT_EQ(LoadPictureFile(Write(c.name, c.bytes).c_str(), &image), c.result) << c.name;
    EXPECT_FALSE(image.HasPixels()) << c.name;
  }
}

TEST_F(CustomImageFile, RefusesWhatIsNotAPictureFile) {
  const std::string fifo = Path("pipe.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = Path("huge.png");
  {
    // Sparse: only the PNG header is written, the size is one byte over the limit.
    std::vector<uint8_t> head = ReadFixture("filters_rgba.png");
    Write("huge.png", head);
    ASSERT_EQ(truncate(huge.c_str(), PICTURE_MAX_FILE_BYTES + 1), 0);
  }
  const std::string truncated = Write("cut.png", [] {
    std::vector<uint8_t> png = ReadFixture("filters_rgba.png");
    png.resize(png.size() / 2);
    return png;
  }());
  struct {
    std::string path;
    HResult result;
  } const cases[] = {
      {Path("missing.png"), HR_FAIL},
      {directory_, HR_FAIL},
      {fifo, HR_FAIL},
      {huge, HR_FAIL},
      {truncated, HR_FAIL},
      {"/dev/zero", HR_FAIL},
      {"", HR_INVALIDARG},
      {Write("empty.png", {}), HR_FAIL},
  };
  for (const auto& c : cases) {
    Image image;
    EXPECT_EQ(LoadPictureFile(c.path.c_str(), &image), c.result) << c.path;
    EXPECT_FALSE(image.HasPixels()) << c.path;
  }
  Image image;
  EXPECT_EQ(LoadPictureFile(nullptr, &image), HR_INVALIDARG);
  EXPECT_EQ(LoadPictureFile("x.png", nullptr), HR_POINTER);
}

} // namespace
