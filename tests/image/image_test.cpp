// Image's serialised form, the TEX decoder with every way a resource can be bad, and the
// built-in pictures.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/encoded_text.h"
#include "image/image.h"
#include "literals.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A w x h picture whose bytes count up, so that any shift or mix-up shows.
void Fill(Image& image, int32_t width, int32_t height, int32_t channels) {
  image.ClearPixels();
  image.width = width;
  image.height = height;
  image.channels = channels;
  image.pixels = new uint8_t[width * height * channels];
  for (int32_t k = 0; k < width * height * channels; ++k)
    image.pixels[k] = static_cast<uint8_t>(k * 7 + 3);
}

Bytes Payload(Image& image) {
  int32_t size = 0;
  EXPECT_EQ(image.Serialize(true, nullptr, 0, &size, true), HR_OK);
  Bytes bytes(static_cast<size_t>(size));
  EXPECT_EQ(image.Serialize(true, bytes.data(), size, nullptr, false), HR_OK);
  return bytes;
}

// The header and pixels alone, as the built-in sphere maps store them.
Bytes NamelessPayload(int32_t width, int32_t height, int32_t channels) {
  Image image;
  Fill(image, width, height, channels);
  Bytes bytes = Payload(image);
  bytes.erase(bytes.begin() + 14, bytes.begin() + 26);
  return bytes;
}

void PutInt32(Bytes& bytes, size_t offset, uint32_t value) {
  for (int k = 0; k < 4; ++k)
    bytes[offset + k] = static_cast<uint8_t>(value >> (8 * k));
}

// An outer header of 8 bytes before the body.
Bytes WithHeader(uint8_t compression, uint32_t declaredLength, const Bytes& body) {
  Bytes tex(8 + body.size());
  tex[0] = 8;
  tex[1] = 1;
  tex[2] = compression;
  tex[3] = 0xCC;
  PutInt32(tex, 4, declaredLength);
  std::copy(body.begin(), body.end(), tex.begin() + 8);
  return tex;
}

Bytes Stored(const Bytes& payload) {
  return WithHeader(0, 0, payload);
}

Bytes Compressed(const Bytes& payload, uint32_t declaredLength) {
  uLongf packedLength = compressBound(static_cast<uLong>(payload.size()));
  Bytes packed(packedLength);
  EXPECT_EQ(compress2(packed.data(), &packedLength, payload.data(),
                      static_cast<uLong>(payload.size()), 9),
            Z_OK);
  packed.resize(packedLength);
  return WithHeader(1, declaredLength, packed);
}

Bytes Compressed(const Bytes& payload) {
  return Compressed(payload, static_cast<uint32_t>(payload.size()));
}

HResult Load(Image& image, const Bytes& tex) {
  return image.LoadPacked(tex.data(), static_cast<int32_t>(tex.size()));
}

void ExpectEmpty(const Image& image, const std::string& what) {
  EXPECT_EQ(image.pixels, nullptr) << what;
  EXPECT_EQ(image.width, 0) << what;
  EXPECT_EQ(image.height, 0) << what;
  EXPECT_EQ(image.channels, 0) << what;
  EXPECT_EQ(image.name.data, nullptr) << what;
  EXPECT_TRUE(image.dirty) << what;
}

TEST(ImageTest, CopyFromGivesAnIdenticalNamedImage) {
  Image source;
  Fill(source, 5, 3, 4);
  ASSERT_TRUE(source.SetName("Glyph Atlas"));
  ASSERT_EQ(source.name.used, 12);
  int32_t size = 0;
  ASSERT_EQ(source.Serialize(true, nullptr, 0, &size, true), HR_OK);
  EXPECT_EQ(size, 14 + 24 + 5 * 3 * 4);
  Image copy;
  copy.texId = 9;
  copy.dirty = false;
  ASSERT_EQ(copy.CopyFrom(source), HR_OK);
  EXPECT_EQ(copy.width, 5);
  EXPECT_EQ(copy.height, 3);
  EXPECT_EQ(copy.channels, 4);
  EXPECT_EQ(std::memcmp(copy.pixels, source.pixels, 60), 0);
  EXPECT_STREQ(copy.NameText(), "Glyph Atlas");
  EXPECT_EQ(copy.texId, 0u);
  EXPECT_TRUE(copy.dirty);
  EXPECT_EQ(Payload(copy), Payload(source));
}

TEST(ImageTest, PayloadLayoutIsLittleEndianWithAnEmptyNameBlock) {
  Image image;
  Fill(image, 2, 1, 3);
  const Bytes bytes = Payload(image);
  const Bytes expected = {0x47, 1,  2,  0,  0,  0, 1, 0, 0, 0, 3, 0, 0, 0, // magic, version, sizes
                          0,    0,  0,  0,  1,  0, 0, 0, 0, 0, 0, 0,       // empty name block
                          3,    10, 17, 24, 31, 38};                       // pixels
  EXPECT_EQ(bytes, expected);
}

TEST(ImageTest, NamelessPayloadReadsPixelsFromOffsetFourteen) {
  const Bytes payload = NamelessPayload(4, 4, 3);
  ASSERT_EQ(payload.size(), 14u + 48);
  Image image;
  ASSERT_TRUE(image.SetName("old"));
  ASSERT_EQ(Load(image, Stored(payload)), HR_OK);
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.channels, 3);
  EXPECT_EQ(std::memcmp(image.pixels, payload.data() + 14, 48), 0);
  EXPECT_EQ(image.name.data, nullptr);
  EXPECT_STREQ(image.NameText(), "");
}

TEST(ImageTest, StoredAndCompressedResourcesDecodeAlike) {
  Image source;
  Fill(source, 7, 5, 3);
  ASSERT_TRUE(source.SetName("sample"));
  const Bytes payload = Payload(source);
  for (const Bytes& tex : {Stored(payload), Compressed(payload)}) {
    Image image;
    ASSERT_EQ(Load(image, tex), HR_OK);
    EXPECT_EQ(Payload(image), payload);
    EXPECT_STREQ(image.NameText(), "sample");
  }
}

TEST(ImageTest, AcceptsVersionsUpToOneReadAsSigned) {
  const struct {
    uint8_t version;
    HResult result;
  } cases[] = {{0, HR_OK}, {1, HR_OK}, {0xFF, HR_OK}, {0x80, HR_OK}, {2, HR_FAIL}, {0x7F, HR_FAIL}};
  for (const auto& row : cases) {
    Bytes payload = NamelessPayload(2, 2, 4);
    payload[1] = row.version;
    Image image;
    EXPECT_EQ(Load(image, Stored(payload)), row.result) << int{row.version};
  }
}

// One bad resource, and the code it must fail with.
struct BadResource {
  const char* what;
  Bytes tex;
  HResult result;
};

std::vector<BadResource> BadResources() {
  Image named;
  Fill(named, 3, 2, 4);
  named.SetName("Glyph Atlas");
  const Bytes good = Payload(named);
  auto changed = [&](size_t offset, uint32_t value) {
    Bytes payload = good;
    PutInt32(payload, offset, value);
    return payload;
  };
  // (2^30 + 6) x 1 x 4 wraps in 32 bits to the 24 pixel bytes the payload holds.
  Bytes wrapping = changed(2, 0x40000006u);
  PutInt32(wrapping, 6, 1);
  // Two sides near 2^31 overflow even 64 bits once multiplied by four channels.
  Bytes hugeSides = changed(2, 0x7FFFFFF0u);
  PutInt32(hugeSides, 6, 0x7FFFFFF0u);
  const Bytes cut(good.begin(), good.end() - 1);
  const Bytes packed = Compressed(good);
  Bytes corrupt = packed;
  for (size_t k = 10; k < corrupt.size(); k += 3)
    corrupt[k] ^= 0x5A;
  const Bytes truncatedStream(packed.begin(), packed.end() - 6);
  Bytes headerPastEnd = Stored(good);
  headerPastEnd[0] = 250;
  headerPastEnd.resize(100);
  return {
      {"wrong magic", Stored(Bytes{'H', 1, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}), HR_FAIL},
      {"pixels cut short", Stored(cut), HR_FAIL},
      {"pixels cut short, compressed", Compressed(cut), HR_FAIL},
      {"name used above capacity", Stored(changed(22, 13)), HR_FAIL},
      {"name capacity negative", Stored(changed(14, 0xFFFFFFF0u)), HR_FAIL},
      {"name block cut", Stored(Bytes(good.begin(), good.begin() + 20)), HR_FAIL},
      {"size product beyond 32 bits", Stored(changed(2, 65536)), HR_FAIL},
      {"size product wraps to the real size", Stored(wrapping), HR_FAIL},
      {"size product beyond 64 bits", Stored(hugeSides), HR_FAIL},
      {"negative width", Stored(changed(2, 0xFFFFFFFDu)), HR_FAIL},
      {"zero height", Stored(changed(6, 0)), HR_FAIL},
      {"two channels", Stored(changed(10, 2)), HR_FAIL},
      {"header only", Bytes{8, 1, 1, 0xCC, 0x10, 0, 0, 0}, HR_INVALIDARG},
      {"header cut", Bytes{8, 1, 1, 0xCC, 0x10}, HR_FAIL},
      {"header length past the end", headerPastEnd, HR_FAIL},
      {"nothing at all", Bytes{}, HR_FAIL},
      {"inflated length of gigabytes", Compressed(good, 0xC0000000u), HR_OUTOFMEMORY},
      {"stream longer than declared", Compressed(good, static_cast<uint32_t>(good.size() - 1)),
       HR_INVALIDARG},
      {"corrupt stream", corrupt, HR_INVALIDARG},
      {"truncated stream", truncatedStream, HR_INVALIDARG},
  };
}

TEST(ImageTest, EveryBadResourceFailsWithItsCodeAndLeavesTheImageEmpty) {
  for (const BadResource& bad : BadResources()) {
    Image image;
    Fill(image, 2, 2, 3);
    image.SetName("previous");
    image.texId = 4;
    image.dirty = false;
    EXPECT_EQ(Load(image, bad.tex), bad.result) << bad.what;
    ExpectEmpty(image, bad.what);
  }
}

TEST(ImageTest, NullResourceFails) {
  Image image;
  EXPECT_EQ(image.LoadPacked(nullptr, 100), HR_FAIL);
  EXPECT_EQ(image.LoadFromResource(nullptr), HR_FAIL);
  EXPECT_EQ(image.LoadFromResource("NO_SUCH_PICTURE"), HR_FAIL);
  ExpectEmpty(image, "missing resource");
}

TEST(ImageTest, WritingRefusesAShortBufferOrMissingPixels) {
  Image image;
  Fill(image, 2, 2, 3);
  Bytes buffer(14 + 12 + 12);
  EXPECT_EQ(
      image.Serialize(true, buffer.data(), static_cast<int32_t>(buffer.size()) - 1, nullptr, false),
      HR_FAIL);
  EXPECT_EQ(
      image.Serialize(true, buffer.data(), static_cast<int32_t>(buffer.size()), nullptr, false),
      HR_OK);
  delete[] image.pixels;
  image.pixels = nullptr;
  EXPECT_EQ(
      image.Serialize(true, buffer.data(), static_cast<int32_t>(buffer.size()), nullptr, false),
      HR_FAIL);
}

TEST(ImageTest, NameTextNeedsATerminatedName) {
  Image image;
  ASSERT_TRUE(image.name.Reserve(3, false));
  std::memcpy(image.name.data, "abc", 3);
  image.name.used = 3;
  EXPECT_STREQ(image.NameText(), "");
  ASSERT_TRUE(image.SetName("ab"));
  EXPECT_STREQ(image.NameText(), "ab");
}

// The built-in pictures, looked up by their resource names.
struct BuiltIn {
  const char* encodedName;
  int32_t channels;
  const char* name;
};

const BuiltIn BUILT_INS[] = {{literal::ChromifyImageName, 3, ""},
                             {literal::SkyImageName, 3, ""},
                             {literal::FontImageName, 4, "Glyph Atlas"}};

TEST(BuiltInPictureTest, EachLoadsAtItsSizeAndForm) {
  for (const BuiltIn& builtIn : BUILT_INS) {
    EncodedText resourceName(builtIn.encodedName);
    Image image;
    ASSERT_EQ(image.LoadFromResource(resourceName.Text()), HR_OK) << resourceName.Text();
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 256);
    EXPECT_EQ(image.channels, builtIn.channels);
    EXPECT_STREQ(image.NameText(), builtIn.name);
    EXPECT_TRUE(image.dirty);
  }
}

// The atlas texel at (x, y) counted from the top-left of the picture.
uint8_t AtlasCoverage(const Image& atlas, int32_t x, int32_t y) {
  return atlas.pixels[((255 - y) * 256 + x) * 4];
}

TEST(BuiltInPictureTest, AtlasIsWhiteCutOutByCoverageWithInkInsideEachCell) {
  EncodedText resourceName(literal::FontImageName);
  Image atlas;
  ASSERT_EQ(atlas.LoadFromResource(resourceName.Text()), HR_OK);
  for (int32_t k = 0; k < 256 * 256; ++k) {
    const uint8_t* texel = atlas.pixels + 4 * k;
    ASSERT_TRUE(texel[0] == texel[1] && texel[1] == texel[2] && texel[2] == texel[3]) << k;
  }
  for (int32_t cell = 0; cell < 96; ++cell) {
    const int32_t left = (cell % 12) * 256 / 12;
    const int32_t right = ((cell % 12) + 1) * 256 / 12;
    const int32_t top = (cell / 12) * 32;
    int32_t ink = 0;
    int32_t border = 0;
    for (int32_t y = top; y < top + 32; ++y) {
      for (int32_t x = left; x < right; ++x) {
        const uint8_t coverage = AtlasCoverage(atlas, x, y);
        ink += coverage;
        const bool onBorder = x <= left || x >= right - 1 || y == top || y == top + 31;
        if (onBorder)
          border += coverage;
      }
    }
    EXPECT_EQ(border, 0) << "ink reaches the edge of cell " << cell;
    EXPECT_EQ(ink > 0, cell != 0) << "cell " << cell;
  }
}

} // namespace
