// The user's own picture decoded by the Windows Imaging Component, and the refusal of paths and
// files that are not a picture of sensible size.
#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "image/device_path_win.h"
#include "image/image.h"
#include "image/picture_file.h"
#include "support/png_file.h"

namespace {

std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream file(std::string(MENISCUS_FIXTURE_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>());
}

class WicPicture : public ::testing::Test {
protected:
  void SetUp() override {
    char base[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(sizeof base, base), 0u);
    directory_ = std::string(base) + "meniscus_custom_" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(directory_.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override {
    for (const std::string& path : made_) {
      DeleteFileA(path.c_str());
    }
    RemoveDirectoryA(directory_.c_str());
  }
  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    made_.push_back(directory_ + "\\" + name);
    std::ofstream(made_.back(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return made_.back();
  }
  std::string directory_;
  std::vector<std::string> made_;
};

// A 2 x 2, 24-bit bottom-up BMP: blue, green / red, white (bottom row first, as BMP stores it).
std::vector<uint8_t> SmallBmp() {
  std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,  0,
                              2,   0,   0,  0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 16, 0,
                              0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0,  0};
  const uint8_t rows[] = {255, 0, 0,   0,   255, 0,   0, 0,  // bottom: blue, green, padding
                          0,   0, 255, 255, 255, 255, 0, 0}; // top: red, white, padding
  bmp.insert(bmp.end(), rows, rows + sizeof rows);
  return bmp;
}

TEST(CustomImagePath, RecognisesDeviceNames) {
  struct {
    const char* path;
    bool device;
  } const cases[] = {
      {"CON", true},
      {"nul", true},
      {"C:\\pictures\\com1.png", true},
      {"lpt9.txt", true},
      {"AUX .png", true},
      {"conout$", true},
      {"\\\\.\\PhysicalDrive0", true},
      {"\\\\?\\C:\\pictures\\lake.png", true},
      {"C:\\pictures\\lake.png", false},
      {"console.png", false},
      {"com10.png", false},
      {"C:\\con\\lake.png", false},
      {"nul_image.png", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDevicePath(c.path), c.device) << c.path;
  }
}

TEST_F(WicPicture, DecodesPngWithAlphaBottomRowFirst) {
  Image image;
  ASSERT_EQ(LoadPictureFile(Write("filters.png", ReadFixture("filters_rgba.png")).c_str(), &image),
            HR_OK);
  ASSERT_EQ(image.width, 24);
  ASSERT_EQ(image.height, 16);
  ASSERT_EQ(image.channels, 4);
  const std::vector<uint8_t> expected = ReadFixture("filters_rgba.raw");
  const size_t row = 24 * 4;
  for (int32_t y = 0; y < 16; ++y) {
    const uint8_t* got = image.pixels + static_cast<size_t>(15 - y) * row;
    EXPECT_TRUE(std::equal(got, got + row, expected.begin() + y * row)) << "row " << y;
  }
}

TEST_F(WicPicture, OpaqueBmpBecomesRgb) {
  Image image;
  ASSERT_EQ(LoadPictureFile(Write("small.bmp", SmallBmp()).c_str(), &image), HR_OK);
  ASSERT_EQ(image.channels, 3);
  const uint8_t expected[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
  EXPECT_TRUE(std::equal(expected, expected + 12, image.pixels));
}

// A red-to-blue gradient from top to bottom, in each further format the component reads.
TEST_F(WicPicture, ReadsTheOtherCommonFormats) {
  for (const char* name : {"gradient.jpg", "gradient.gif", "gradient.tif"}) {
    Image image;
    ASSERT_EQ(LoadPictureFile(Write(name, ReadFixture(name)).c_str(), &image), HR_OK) << name;
    ASSERT_EQ(image.width, 20) << name;
    ASSERT_EQ(image.height, 10) << name;
    ASSERT_EQ(image.channels, 3) << name;
    const uint8_t* bottom = image.pixels;
    const uint8_t* top = image.pixels + 9 * 20 * 3;
    EXPECT_GT(bottom[2], 200) << name;
    EXPECT_LT(bottom[0], 60) << name;
    EXPECT_GT(top[0], 200) << name;
    EXPECT_LT(top[2], 60) << name;
  }
}

// 6000 x 4000 at 24 bits, uncompressed: 72 MB, as a camera picture saved as BMP is. The bottom
// row is blue, the rest black.
TEST_F(WicPicture, ReadsALargeUncompressedBmp) {
  const uint32_t width = 6000;
  const uint32_t height = 4000;
  const uint32_t pixelBytes = width * 3 * height; // rows of 18000 bytes need no padding
  std::vector<uint8_t> bmp(54 + size_t{pixelBytes}, 0);
  const auto put = [&bmp](size_t at, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
      bmp[at + k] = static_cast<uint8_t>(value >> (8 * k));
    }
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, 54 + pixelBytes, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4); // positive: bottom row first
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, pixelBytes, 4);
  for (uint32_t x = 0; x < width; ++x) {
    bmp[54 + 3 * x] = 255; // blue, stored BGR
  }
  Image image;
  ASSERT_EQ(LoadPictureFile(Write("large.bmp", bmp).c_str(), &image), HR_OK);
  ASSERT_EQ(image.width, 6000);
  ASSERT_EQ(image.height, 4000);
  ASSERT_EQ(image.channels, 3);
  const uint8_t* bottomRight = image.pixels + (width - 1) * 3;
  EXPECT_EQ(bottomRight[0], 0);
  EXPECT_EQ(bottomRight[2], 255);
  const uint8_t* topLeft = image.pixels + size_t{height - 1} * width * 3;
  EXPECT_EQ(topLeft[2], 0);
}

TEST_F(WicPicture, RefusesPicturesOverTheSizeLimits) {
  for (const auto& size : {std::pair<uint32_t, uint32_t>{100000, 16}, {16384, 16384}}) {
    Image image;
    const std::string path =
        Write("forged.png", WithSize(ReadFixture("filters_rgba.png"), size.first, size.second));
    EXPECT_TRUE(Failed(LoadPictureFile(path.c_str(), &image))) << size.first;
    EXPECT_FALSE(image.HasPixels());
  }
}

TEST_F(WicPicture, RefusesWhatIsNotAPictureFile) {
  std::vector<uint8_t> truncated = ReadFixture("filters_rgba.png");
  truncated.resize(truncated.size() / 2);
  const std::string huge = Write("huge.png", ReadFixture("filters_rgba.png"));
  {
    HANDLE file = CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = PICTURE_MAX_FILE_BYTES + 1;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
  }
  const struct {
    std::string path;
    HResult result;
  } cases[] = {
      {directory_ + "\\missing.png", HR_FAIL},
      {directory_, HR_FAIL},
      {huge, HR_FAIL},
      {Write("cut.png", truncated), HR_FAIL},
      {Write("noise.jpg", std::vector<uint8_t>(4096, 0x5A)), HR_FAIL},
      {Write("empty.png", {}), HR_FAIL},
      {"CON", HR_INVALIDARG},
      {"C:\\pictures\\nul.png", HR_INVALIDARG},
      {"\\\\.\\pipe\\meniscus", HR_INVALIDARG},
      {"", HR_INVALIDARG},
  };
  for (const auto& c : cases) {
    Image image;
    EXPECT_EQ(LoadPictureFile(c.path.c_str(), &image), c.result) << c.path;
    EXPECT_FALSE(image.HasPixels()) << c.path;
  }
}

} // namespace
