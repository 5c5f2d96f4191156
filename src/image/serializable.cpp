// The serialisation base, the copy through the serialised form, and the growable byte and number
// blocks.
#include "image/serializable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "image/byte_cursor.h"

namespace {

constexpr int32_t BLOCK_HEADER_BYTES = 12;

void AddSize(int32_t* sizeAccumulator, int64_t size) {
  if (sizeAccumulator != nullptr)
    *sizeAccumulator += static_cast<int32_t>(size);
}

} // namespace

HResult Serializable::CopyFrom(Serializable& source) {
  int32_t size = 0;
  if (Failed(source.Serialize(true, nullptr, 0, &size, true)) || size < 0)
    return HR_FAIL;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[std::max(size, 1)]);
  if (!buffer)
    return HR_OUTOFMEMORY;
  if (Failed(source.Serialize(true, buffer.get(), size, nullptr, false)))
    return HR_FAIL;
  return Serialize(false, buffer.get(), size, nullptr, false);
}

HResult Serializable::Serialize(bool, uint8_t*, int32_t, int32_t*, bool) {
  return HR_NOTIMPL;
}

ByteBlock::~ByteBlock() {
  delete[] data;
}

void ByteBlock::Clear() {
  delete[] data;
  data = nullptr;
  used = 0;
  capacity = 0;
}

bool ByteBlock::Reserve(int32_t n, bool keep) {
  if (n <= 0 || elementSize < 1) {
    Clear();
    return n <= 0;
  }
  const int64_t bytes = static_cast<int64_t>(n) * elementSize;
  uint8_t* fresh = bytes <= MAX_BLOCK_BYTES ? new (std::nothrow) uint8_t[bytes] : nullptr;
  if (fresh == nullptr) {
    Clear();
    return false;
  }
  if (keep && data != nullptr) {
    std::memcpy(fresh, data, static_cast<size_t>(std::min(capacity, n)) * elementSize);
  }
  delete[] data;
  data = fresh;
  capacity = n;
  return true;
}

int64_t ByteBlock::SerializedSize() const {
  const int64_t payload = capacity > 0 ? static_cast<int64_t>(used) * elementSize : 0;
  return BLOCK_HEADER_BYTES + payload;
}

HResult ByteBlock::Serialize(bool write, uint8_t* buffer, int32_t bufferSize,
                             int32_t* sizeAccumulator, bool sizeOnly) {
  if (sizeOnly) {
    AddSize(sizeAccumulator, SerializedSize());
    return HR_OK;
  }
  ByteCursor cursor(buffer, bufferSize);
  const HResult result = write ? WriteTo(cursor) : ReadFrom(cursor);
  if (Failed(result))
    return result;
  AddSize(sizeAccumulator, cursor.Position());
  return HR_OK;
}

HResult ByteBlock::WriteTo(ByteCursor& cursor) const {
  const bool withBytes = capacity > 0;
  // A block whose count runs past its storage would copy memory it does not own.
  if (withBytes && (data == nullptr || used < 0 || used > capacity))
    return HR_FAIL;
  const int32_t bytes = withBytes ? used * elementSize : 0;
  const bool written = cursor.WriteInt32(capacity) && cursor.WriteInt32(elementSize) &&
                       cursor.WriteInt32(used) && cursor.Write(data, bytes);
  return written ? HR_OK : HR_FAIL;
}

HResult ByteBlock::ReadFrom(ByteCursor& cursor) {
  int32_t storedCapacity = 0;
  int32_t storedElementSize = 0;
  int32_t storedUsed = 0;
  Clear();
  if (!cursor.ReadInt32(&storedCapacity) || !cursor.ReadInt32(&storedElementSize) ||
      !cursor.ReadInt32(&storedUsed)) {
    return HR_FAIL;
  }
  // Elements of another size, a count past the capacity, or more bytes than the buffer holds
  // cannot be this block's.
  if (storedElementSize != elementSize || storedCapacity < 0 || storedUsed < 0 ||
      storedUsed > storedCapacity ||
      static_cast<int64_t>(storedCapacity) * elementSize > MAX_BLOCK_BYTES ||
      static_cast<int64_t>(storedUsed) * elementSize > cursor.Remaining()) {
    return HR_FAIL;
  }
  if (storedCapacity == 0)
    return HR_OK;
  if (!Reserve(storedCapacity, false))
    return HR_OUTOFMEMORY;
  cursor.Read(data, storedUsed * elementSize);
  used = storedUsed;
  return HR_OK;
}
