// Replaces the global allocation functions of the test program with ones that remember the
// largest size asked for and refuse sizes over the limit. Every form (plain, array, nothrow) goes
// through one recorder.
#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

constexpr size_t NO_LIMIT = std::numeric_limits<size_t>::max();

std::atomic<size_t> largest{0};
std::atomic<size_t> limitBytes{NO_LIMIT};

void* Allocate(size_t size) {
  size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  if (size > limitBytes.load(std::memory_order_relaxed))
    return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(size_t size) {
  void* block = Allocate(size);
  if (block == nullptr)
    throw std::bad_alloc();
  return block;
}

} // namespace

void ResetLargestAllocation() {
  largest.store(0);
}

size_t LargestAllocation() {
  return largest.load();
}

ScopedAllocationLimit::ScopedAllocationLimit(size_t limit) {
  limitBytes.store(limit);
}

ScopedAllocationLimit::~ScopedAllocationLimit() {
  limitBytes.store(NO_LIMIT);
}

void* operator new(size_t size) {
  return AllocateOrThrow(size);
}
void* operator new[](size_t size) {
  return AllocateOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
