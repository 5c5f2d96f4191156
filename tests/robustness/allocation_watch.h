// Watches the test program's allocations through operator new: the largest size asked for since
// the last reset, and an optional limit above which allocations fail, as they would on a machine
// out of memory.
#pragma once

#include <cstddef>

void ResetLargestAllocation();
size_t LargestAllocation();

// While it lives, every operator new of more than `limit` bytes fails (nullptr from the nothrow
// forms, std::bad_alloc from the others).
class ScopedAllocationLimit {
public:
  explicit ScopedAllocationLimit(size_t limit);
  ~ScopedAllocationLimit();
  ScopedAllocationLimit(const ScopedAllocationLimit&) = delete;
  ScopedAllocationLimit& operator=(const ScopedAllocationLimit&) = delete;
};
