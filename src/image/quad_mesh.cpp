// QuadMesh: its index counts per primitive kind, its building operations and its serialised form.
#include "image/quad_mesh.h"

#include "image/byte_cursor.h"

namespace {

constexpr int32_t MESH_HEADER_BYTES = 96;
constexpr int32_t MESH_BLOCK_COUNT = 7;

// Index count of kind k for p primitives: base[k] + perPrimitive[k] * p.
constexpr int32_t INDEX_BASE[PRIMITIVE_KIND_COUNT] = {0, 0, 1, 0, 0, 2, 2, 0, 2, 0};
constexpr int32_t INDEX_PER_PRIMITIVE[PRIMITIVE_KIND_COUNT] = {0, 1, 1, 1, 2, 1, 1, 3, 2, 4};

// Sizes block to n elements, all in use.
bool SizeFully(ByteBlock& block, int32_t n) {
  if (!block.Reserve(n, false))
    return false;
  block.used = block.capacity;
  return true;
}

// Walks rows of float values, writing or reading them.
template <int32_t ROWS, int32_t COLUMNS>
bool WalkFloats(ByteCursor& cursor, bool write, float (&rows)[ROWS][COLUMNS]) {
  for (float(&row)[COLUMNS] : rows) {
    for (float& value : row) {
      if (!(write ? cursor.WriteFloat(value) : cursor.ReadFloat(&value)))
        return false;
    }
  }
  return true;
}

bool WalkInt32(ByteCursor& cursor, bool write, int32_t& value) {
  return write ? cursor.WriteInt32(value) : cursor.ReadInt32(&value);
}

} // namespace

int32_t PrimitiveIndexCount(int32_t kind, int32_t p) {
  if (kind < 0 || kind >= PRIMITIVE_KIND_COUNT || p < 0)
    return -1;
  if (kind == 0)
    return 0;
  const int64_t count = INDEX_BASE[kind] + static_cast<int64_t>(INDEX_PER_PRIMITIVE[kind]) * p;
  return count <= INT32_MAX ? static_cast<int32_t>(count) : -1;
}

bool QuadMesh::SetPrimitives(int32_t newKind, int32_t p) {
  const int32_t count = PrimitiveIndexCount(newKind, p);
  if (count < 0)
    return false;
  kind = newKind;
  if (count == 0) {
    indices.Clear();
    auxiliary.Clear();
    return true;
  }
  return SizeFully(indices, count) && SizeFully(auxiliary, 3 * count);
}

bool QuadMesh::SetComponents(int32_t n, bool withNormals, bool withTexCoords, bool withColours,
                             bool withTexCoords2) {
  if (n < 0 || n > INT32_MAX / 3)
    return false;
  components = MESH_POSITIONS | (withNormals ? MESH_NORMALS : 0) |
               (withTexCoords ? MESH_TEXCOORDS : 0) | (withColours ? MESH_COLOURS : 0) |
               (withTexCoords2 ? MESH_TEXCOORDS2 : 0);
  return SizeFully(positions, 3 * n) && SizeFully(normals, withNormals ? 3 * n : 0) &&
         SizeFully(texCoords, withTexCoords ? 2 * n : 0) &&
         SizeFully(colours, withColours ? 3 * n : 0) &&
         SizeFully(texCoords2, withTexCoords2 ? 2 * n : 0);
}

bool QuadMesh::SetVertex(int32_t i, float u, float v, float x, float y, float z) {
  if (i < 0 || 3 * static_cast<int64_t>(i) + 3 > positions.used ||
      2 * static_cast<int64_t>(i) + 2 > texCoords.used) {
    return false;
  }
  float* position = positions.Values() + 3 * i;
  float* texCoord = texCoords.Values() + 2 * i;
  position[0] = x;
  position[1] = y;
  position[2] = z;
  texCoord[0] = u;
  texCoord[1] = v;
  return true;
}

bool QuadMesh::SetQuad(int32_t q, uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3) {
  if (q < 0 || 4 * static_cast<int64_t>(q) + 4 > indices.used)
    return false;
  uint32_t* quad = indices.Values() + 4 * q;
  quad[0] = i0;
  quad[1] = i1;
  quad[2] = i2;
  quad[3] = i3;
  return true;
}

ByteBlock* QuadMesh::Blocks(int32_t k) {
  ByteBlock* const blocks[MESH_BLOCK_COUNT] = {&positions, &normals, &texCoords, &texCoords2,
                                               &colours,   &indices, &auxiliary};
  return blocks[k];
}

HResult QuadMesh::Serialize(bool write, uint8_t* buffer, int32_t bufferSize,
                            int32_t* sizeAccumulator, bool sizeOnly) {
  if (sizeOnly) {
    if (sizeAccumulator != nullptr)
      *sizeAccumulator += MESH_HEADER_BYTES;
    for (int32_t k = 0; k < MESH_BLOCK_COUNT; ++k) {
      Blocks(k)->Serialize(write, nullptr, 0, sizeAccumulator, true);
    }
    return HR_OK;
  }
  ByteCursor cursor(buffer, bufferSize);
  const HResult result = Walk(cursor, write);
  if (Failed(result)) {
    if (!write)
      Reset();
    return result;
  }
  if (sizeAccumulator != nullptr)
    *sizeAccumulator += cursor.Position();
  return HR_OK;
}

HResult QuadMesh::Walk(ByteCursor& cursor, bool write) {
  const bool header = WalkInt32(cursor, write, kind) && WalkInt32(cursor, write, components) &&
                      WalkFloats(cursor, write, colourBlocks) &&
                      WalkFloats(cursor, write, vectors) && WalkInt32(cursor, write, tag);
  if (!header)
    return HR_FAIL;
  for (int32_t k = 0; k < MESH_BLOCK_COUNT; ++k) {
    int32_t blockBytes = 0;
    const HResult result =
        Blocks(k)->Serialize(write, cursor.Here(), cursor.Remaining(), &blockBytes, false);
    if (Failed(result))
      return result;
    cursor.Skip(blockBytes);
  }
  return HR_OK;
}

void QuadMesh::Reset() {
  kind = 0;
  components = 0;
  tag = 0;
  for (float(&block)[4] : colourBlocks) {
    for (float& value : block)
      value = 0;
  }
  for (float(&vector)[3] : vectors) {
    for (float& value : vector)
      value = 0;
  }
  for (int32_t k = 0; k < MESH_BLOCK_COUNT; ++k)
    Blocks(k)->Clear();
}
