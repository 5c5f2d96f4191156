// The table of built-in pictures compiled in where there is no resource section: each entry is
// a TEX resource as the TEX writer makes it.
#include <gtest/gtest.h>

#include "image/builtin_resources.h"

namespace {

uint32_t InflatedLength(const uint8_t* tex) {
  return tex[4] | tex[5] << 8 | tex[6] << 16 | static_cast<uint32_t>(tex[7]) << 24;
}

TEST(BuiltInResourceTest, EntriesHaveTheWriterHeaderAndPayloadLengths) {
  // Sphere maps of 256 x 256 RGB without a name block, then the atlas of 256 x 256 RGBA with a
  // 12-byte name.
  const uint32_t lengths[] = {196622, 196622, 262182};
  ASSERT_EQ(BUILT_IN_RESOURCE_COUNT, 3);
  for (int32_t k = 0; k < BUILT_IN_RESOURCE_COUNT; ++k) {
    const uint8_t* tex = BUILT_IN_RESOURCES[k].bytes;
    ASSERT_GT(BUILT_IN_RESOURCES[k].size, 8);
    EXPECT_EQ(tex[0], 8);
    EXPECT_EQ(tex[1], 1);
    EXPECT_EQ(tex[2], 1);
    EXPECT_EQ(tex[3], 0xCC);
    EXPECT_EQ(InflatedLength(tex), lengths[k]) << k;
    EXPECT_EQ(tex[8] & 0x0F, 8) << "a zlib stream starts with the deflate method";
  }
}

} // namespace
