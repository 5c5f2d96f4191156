// A small serialisable mesh of client vertex arrays and an index list, drawn by the overlay pass
// (DrawMesh of the liquid effect), with the operations that build one.
#pragma once

#include <cstdint>

#include "common/result.h"
#include "image/serializable.h"

// Bits of QuadMesh::components: which arrays the mesh carries.
constexpr int32_t MESH_POSITIONS = 1;
constexpr int32_t MESH_NORMALS = 2;
constexpr int32_t MESH_TEXCOORDS = 4;
constexpr int32_t MESH_TEXCOORDS2 = 8;
constexpr int32_t MESH_COLOURS = 16;

// PrimitiveKind 0 to 9: points (no indices), points, line strip, line loop, lines, triangle
// strip, triangle fan, triangles, quad strip, quads.
constexpr int32_t PRIMITIVE_KIND_COUNT = 10;

// The number of indices p primitives of that kind need; -1 for an unknown kind or a negative p.
int32_t PrimitiveIndexCount(int32_t kind, int32_t p);

class QuadMesh : public Serializable {
public:
  QuadMesh() = default;
  QuadMesh(const QuadMesh&) = delete;
  QuadMesh& operator=(const QuadMesh&) = delete;

  // A 96-byte header (kind, components, the colour blocks, the vectors, tag), then positions,
  // normals, texCoords, texCoords2, colours, indices and auxiliary as number-array blocks.
  // Reading fails with HR_FAIL for a short buffer or an inconsistent block, and then leaves the
  // mesh as a new one.
  HResult Serialize(bool write, uint8_t* buffer, int32_t bufferSize, int32_t* sizeAccumulator,
                    bool sizeOnly) override;

  // Sets the kind and sizes the index list to the kind's count for p primitives (used = count)
  // and the auxiliary array to three entries per index. False for an unknown kind or when the
  // memory cannot be had.
  bool SetPrimitives(int32_t kind, int32_t p);

  // Sizes the arrays for n vertices: positions always, the others when asked (3 floats a vertex
  // for normals and colours, 2 for texture coordinates); arrays not asked for are emptied.
  // components becomes 1 plus the asked arrays' bits. False when the memory cannot be had.
  bool SetComponents(int32_t n, bool withNormals, bool withTexCoords, bool withColours,
                     bool withTexCoords2);

  // texCoords[i] = (u, v), positions[i] = (x, y, z). False when vertex i is not there.
  bool SetVertex(int32_t i, float u, float v, float x, float y, float z);

  // Indices 4q to 4q + 3. False when the index list is too short.
  bool SetQuad(int32_t q, uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3);

  int32_t kind = 0;
  int32_t components = 0;
  float colourBlocks[3][4] = {};
  FloatArray positions;
  FloatArray normals;
  FloatArray texCoords;
  FloatArray texCoords2;
  FloatArray colours;
  UintArray indices;
  FloatArray auxiliary;
  float vectors[3][3] = {};
  int32_t tag = 0;

private:
  ByteBlock* Blocks(int32_t k);
  HResult Walk(ByteCursor& cursor, bool write);
  void Reset();
};
