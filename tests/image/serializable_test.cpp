// Byte blocks, number arrays and QuadMesh: growth, their serialised form, and reading bad blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/quad_mesh.h"
#include "image/serializable.h"

namespace {

std::vector<uint8_t> Serialized(Serializable& object) {
  int32_t size = 0;
  EXPECT_EQ(object.Serialize(true, nullptr, 0, &size, true), HR_OK);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  int32_t written = 0;
  EXPECT_EQ(object.Serialize(true, bytes.data(), size, &written, false), HR_OK);
  EXPECT_EQ(written, size);
  return bytes;
}

void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  for (int k = 0; k < 4; ++k)
    bytes[offset + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
}

TEST(ByteBlockTest, ReserveKeepsLeadingBytesOnlyWhenAsked) {
  ByteBlock block;
  ASSERT_TRUE(block.Reserve(4, false));
  std::memcpy(block.data, "abcd", 4);
  block.used = 4;
  ASSERT_TRUE(block.Reserve(8, true));
  EXPECT_EQ(block.capacity, 8);
  EXPECT_EQ(block.used, 4);
  EXPECT_EQ(std::memcmp(block.data, "abcd", 4), 0);
  ASSERT_TRUE(block.Reserve(2, true));
  EXPECT_EQ(std::memcmp(block.data, "ab", 2), 0);
  EXPECT_TRUE(block.Reserve(0, true));
  EXPECT_EQ(block.data, nullptr);
  EXPECT_EQ(block.used, 0);
  EXPECT_EQ(block.capacity, 0);
}

TEST(ByteBlockTest, RefusesAHugeReserveAndIsLeftEmpty) {
  FloatArray values;
  ASSERT_TRUE(values.Reserve(4, false));
  EXPECT_FALSE(values.Reserve(INT32_MAX, true));
  EXPECT_EQ(values.data, nullptr);
  EXPECT_EQ(values.capacity, 0);
}

TEST(ByteBlockTest, EmptyBlockIsTwelveBytesAndReadsBack) {
  ByteBlock empty;
  const std::vector<uint8_t> bytes = Serialized(empty);
  ASSERT_EQ(bytes.size(), 12u);
  const uint8_t expected[12] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), expected, 12), 0);
}

TEST(ByteBlockTest, NumberArraysRoundTripCountedInElements) {
  UintArray source;
  ASSERT_TRUE(source.Reserve(5, false));
  source.used = 3;
  for (uint32_t k = 0; k < 3; ++k)
    source.Values()[k] = 0xA0B0C0D0u + k;
  std::vector<uint8_t> bytes = Serialized(source);
  ASSERT_EQ(bytes.size(), 12u + 3 * 4);
  UintArray copy;
  int32_t read = 0;
  ASSERT_EQ(copy.Serialize(false, bytes.data(), static_cast<int32_t>(bytes.size()), &read, false),
            HR_OK);
  EXPECT_EQ(read, 24);
  EXPECT_EQ(copy.capacity, 5);
  EXPECT_EQ(copy.used, 3);
  EXPECT_EQ(copy.Values()[2], 0xA0B0C0D2u);
}

// Each row corrupts one field of a 3-byte block of capacity 4.
struct BadBlock {
  const char* what;
  size_t offset;
  int32_t value;
  size_t length; // bytes of the buffer handed to the reader
};

TEST(ByteBlockTest, ReadingAnInconsistentBlockFailsAndLeavesItEmpty) {
  const BadBlock cases[] = {
      {"used above capacity", 8, 5, 15},
      {"negative used", 8, -1, 15},
      {"negative capacity", 0, -2, 15},
      {"other element size", 4, 4, 15},
      {"bytes missing", 0, 4, 14},
      {"header cut", 0, 4, 11},
      {"capacity of gigabytes", 0, INT32_MAX, 15},
  };
  for (const BadBlock& bad : cases) {
    ByteBlock source;
    ASSERT_TRUE(source.Reserve(4, false));
    std::memcpy(source.data, "xyz", 3);
    source.used = 3;
    std::vector<uint8_t> bytes = Serialized(source);
    PutInt32(bytes, bad.offset, bad.value);
    ByteBlock target;
    ASSERT_TRUE(target.Reserve(2, false));
    target.used = 2;
    EXPECT_EQ(
        target.Serialize(false, bytes.data(), static_cast<int32_t>(bad.length), nullptr, false),
        HR_FAIL)
        << bad.what;
    EXPECT_EQ(target.data, nullptr) << bad.what;
    EXPECT_EQ(target.used, 0) << bad.what;
  }
}

TEST(ByteBlockTest, WritingRefusesUsedBeyondCapacityOrAShortBuffer) {
  ByteBlock block;
  ASSERT_TRUE(block.Reserve(2, false));
  block.used = 3;
  uint8_t buffer[64] = {};
  EXPECT_EQ(block.Serialize(true, buffer, sizeof buffer, nullptr, false), HR_FAIL);
  block.used = 2;
  EXPECT_EQ(block.Serialize(true, buffer, 13, nullptr, false), HR_FAIL);
  EXPECT_EQ(block.Serialize(true, buffer, 14, nullptr, false), HR_OK);
}

TEST(SerializableTest, BaseClassHasNoForm) {
  Serializable plain;
  int32_t size = 0;
  EXPECT_EQ(plain.Serialize(true, nullptr, 0, &size, true), HR_NOTIMPL);
  ByteBlock block;
  EXPECT_EQ(block.CopyFrom(plain), HR_FAIL);
}

TEST(QuadMeshTest, IndexCountsFollowThePrimitiveKind) {
  const struct {
    int32_t kind, p, count;
  } cases[] = {{0, 7, 0},  {1, 7, 7}, {2, 7, 8},  {3, 7, 7},   {4, 7, 14},  {5, 7, 9},  {6, 7, 9},
               {7, 7, 21}, {8, 3, 8}, {9, 5, 20}, {10, 1, -1}, {-1, 1, -1}, {9, -1, -1}};
  for (const auto& row : cases) {
    EXPECT_EQ(PrimitiveIndexCount(row.kind, row.p), row.count) << row.kind << " " << row.p;
  }
  QuadMesh mesh;
  ASSERT_TRUE(mesh.SetPrimitives(9, 5));
  EXPECT_EQ(mesh.kind, 9);
  EXPECT_EQ(mesh.indices.used, 20);
  EXPECT_EQ(mesh.auxiliary.used, 60);
  ASSERT_TRUE(mesh.SetPrimitives(0, 5));
  EXPECT_EQ(mesh.indices.data, nullptr);
  EXPECT_EQ(mesh.auxiliary.data, nullptr);
  EXPECT_FALSE(mesh.SetPrimitives(12, 1));
}

TEST(QuadMeshTest, ComponentsSizeTheRequestedArrays) {
  QuadMesh mesh;
  ASSERT_TRUE(mesh.SetComponents(4, true, true, true, true));
  EXPECT_EQ(mesh.components, 1 | 2 | 4 | 8 | 16);
  EXPECT_EQ(mesh.positions.used, 12);
  EXPECT_EQ(mesh.normals.used, 12);
  EXPECT_EQ(mesh.texCoords.used, 8);
  EXPECT_EQ(mesh.texCoords2.used, 8);
  EXPECT_EQ(mesh.colours.used, 12);
  ASSERT_TRUE(mesh.SetComponents(4, false, true, false, false));
  EXPECT_EQ(mesh.components, 1 | 4);
  EXPECT_EQ(mesh.normals.used, 0);
  EXPECT_EQ(mesh.colours.data, nullptr);
}

TEST(QuadMeshTest, VerticesAndQuadsStayInsideTheirArrays) {
  QuadMesh mesh;
  ASSERT_TRUE(mesh.SetPrimitives(9, 1));
  ASSERT_TRUE(mesh.SetComponents(4, false, true, false, false));
  EXPECT_TRUE(mesh.SetVertex(3, 0.25f, 0.5f, 1, 2, 3));
  EXPECT_FALSE(mesh.SetVertex(4, 0, 0, 0, 0, 0));
  EXPECT_FALSE(mesh.SetVertex(-1, 0, 0, 0, 0, 0));
  EXPECT_TRUE(mesh.SetQuad(0, 0, 1, 2, 3));
  EXPECT_FALSE(mesh.SetQuad(1, 0, 1, 2, 3));
  EXPECT_EQ(mesh.positions.Values()[9], 1);
  EXPECT_EQ(mesh.positions.Values()[11], 3);
  EXPECT_EQ(mesh.texCoords.Values()[7], 0.5f);
  EXPECT_EQ(mesh.indices.Values()[3], 3u);
}

TEST(QuadMeshTest, CopiesThroughItsSerialisedForm) {
  QuadMesh source;
  ASSERT_TRUE(source.SetPrimitives(9, 2));
  ASSERT_TRUE(source.SetComponents(8, false, true, true, false));
  for (int32_t q = 0; q < 2; ++q)
    source.SetQuad(q, 4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3);
  source.SetVertex(5, 0.5f, 0.75f, 10, 20, 30);
  source.colourBlocks[2][3] = 0.125f;
  source.vectors[1][2] = -4;
  source.tag = 77;
  int32_t size = 0;
  ASSERT_EQ(source.Serialize(true, nullptr, 0, &size, true), HR_OK);
  // Header, then positions 24, normals 0, texCoords 16, texCoords2 0, colours 24 floats, 8
  // indices and 24 auxiliary entries.
  EXPECT_EQ(size, 96 + 7 * 12 + 4 * (24 + 16 + 24 + 8 + 24));
  QuadMesh copy;
  ASSERT_EQ(copy.CopyFrom(source), HR_OK);
  EXPECT_EQ(copy.kind, 9);
  EXPECT_EQ(copy.components, source.components);
  EXPECT_EQ(copy.tag, 77);
  EXPECT_EQ(copy.colourBlocks[2][3], 0.125f);
  EXPECT_EQ(copy.vectors[1][2], -4);
  EXPECT_EQ(copy.positions.Values()[17], 30);
  EXPECT_EQ(copy.texCoords.Values()[11], 0.75f);
  EXPECT_EQ(copy.indices.Values()[7], 7u);
  EXPECT_EQ(copy.auxiliary.used, 24);
  EXPECT_EQ(Serialized(copy), Serialized(source));
}

TEST(QuadMeshTest, ATruncatedMeshReadsAsANewOne) {
  QuadMesh source;
  ASSERT_TRUE(source.SetPrimitives(9, 1));
  ASSERT_TRUE(source.SetComponents(4, false, true, false, false));
  source.tag = 5;
  std::vector<uint8_t> bytes = Serialized(source);
  QuadMesh copy;
  EXPECT_EQ(
      copy.Serialize(false, bytes.data(), static_cast<int32_t>(bytes.size()) - 1, nullptr, false),
      HR_FAIL);
  EXPECT_EQ(copy.tag, 0);
  EXPECT_EQ(copy.kind, 0);
  EXPECT_EQ(copy.positions.data, nullptr);
}

} // namespace
