/*
 * Implements the task allocator over malloc and counts live blocks in gLive. A test can set
 * gFailures so that the next N allocations or reallocations answer nullptr.
 */
#include "platform/com/TaskMemory.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> gLive{0};
std::atomic<int> gFailures{0};

// Takes one pending failure atomically. When another thread changed the count, the
// compare-exchange reloads n, so with gFailures at 2 exactly two calls answer true, even when they
// run at once.
bool injectedFailure() {
  int n = gFailures.load();
  while (n > 0)
    if (gFailures.compare_exchange_weak(n, n - 1)) return true;
  return false;
}
}  // namespace

void* CoTaskMemAlloc(size_t size) {
  if (injectedFailure()) return nullptr;
  // A zero size still asks for one byte, so a successful call never answers nullptr. Only a
  // non-null block is counted.
  void* p = std::malloc(size ? size : 1);
  if (p) ++gLive;
  return p;
}

// Only a null block goes through CoTaskMemAlloc and is counted. Resizing an existing block leaves
// the count alone.
void* CoTaskMemRealloc(void* block, size_t size) {
  if (!block) return CoTaskMemAlloc(size);
  if (injectedFailure()) return nullptr;
  return std::realloc(block, size ? size : 1);
}

void CoTaskMemFree(void* block) {
  if (!block) return;
  --gLive;
  std::free(block);
}

namespace com {
long liveTaskAllocations() { return gLive; }
void failNextTaskAllocations(int count) { gFailures = count; }
}  // namespace com
