// Objects that write, read or measure their byte form through one Serialize operation, and the
// growable byte and number blocks they are built from.
#pragma once

#include <cstdint>

#include "common/result.h"

class ByteCursor;

// The largest block a reader accepts, so that a forged capacity cannot ask for gigabytes.
constexpr int64_t MAX_BLOCK_BYTES = int64_t{1} << 27;

class Serializable {
public:
  virtual ~Serializable() = default;

  // Makes this object a copy of `source` through its serialised form. HR_OUTOFMEMORY when the
  // buffer cannot be had, HR_FAIL when the source cannot write itself, else the read's result.
  virtual HResult CopyFrom(Serializable& source);

  // write = true stores the object into `buffer`, false loads it from there. With sizeOnly no
  // buffer is touched and only the serialised size is added to *sizeAccumulator, which is also
  // added to (when given) in the other modes. The base class returns HR_NOTIMPL.
  virtual HResult Serialize(bool write, uint8_t* buffer, int32_t bufferSize,
                            int32_t* sizeAccumulator, bool sizeOnly);
};

// A growable block of elements of elementSize bytes (1 for bytes, 4 for the number arrays).
class ByteBlock : public Serializable {
public:
  explicit ByteBlock(int32_t elementSize = 1) : elementSize(elementSize) {}
  ~ByteBlock() override;
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;

  // Makes room for n elements: n <= 0 frees everything; with `keep` the first elements survive.
  // `used` is left as it is. Returns false when the memory cannot be had (the block is then
  // empty), also beyond MAX_BLOCK_BYTES.
  bool Reserve(int32_t n, bool keep);

  // Frees the data and zeroes used and capacity.
  void Clear();

  // Serialised form: capacity, elementSize and used as int32, then used elements when capacity
  // is above 0. Reading fails with HR_FAIL (leaving the block empty) when the buffer is short,
  // the element size differs from this block's, used is negative or above capacity; writing
  // fails when used does not fit the capacity or the buffer is short.
  HResult Serialize(bool write, uint8_t* buffer, int32_t bufferSize, int32_t* sizeAccumulator,
                    bool sizeOnly) override;

  // 12 + used x elementSize when capacity is above 0, else 12.
  int64_t SerializedSize() const;

  uint8_t* data = nullptr;
  int32_t used = 0;
  int32_t capacity = 0;
  int32_t elementSize;

private:
  HResult WriteTo(ByteCursor& cursor) const;
  HResult ReadFrom(ByteCursor& cursor);
};

// Arrays of 32-bit floats and unsigned integers, counted in elements.
class FloatArray : public ByteBlock {
public:
  FloatArray() : ByteBlock(4) {}
  float* Values() { return reinterpret_cast<float*>(data); }
};

class UintArray : public ByteBlock {
public:
  UintArray() : ByteBlock(4) {}
  uint32_t* Values() { return reinterpret_cast<uint32_t*>(data); }
};
