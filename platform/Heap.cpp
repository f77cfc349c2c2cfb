#include "Heap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#endif

namespace platform {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
constexpr size_t kMostFromHeap = size_t(32) << 20;  // malloc's largest block from the heap

// The room below the heap's first whole large page, taken once (see reserveHeap).
void* gSkipped = nullptr;

uintptr_t breakNow() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

}  // namespace

void reserveHeap(size_t bytes) {
  if (bytes > kMostFromHeap - kLargePage) bytes = kMostFromHeap - kLargePage;
  // Large blocks come from the heap too, and what is freed is not given back:
  // either would take fresh pages, and faults, again.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMostFromHeap));
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  // A block larger than any free one comes from the end of the heap, which
  // grows to hold it; freed, it is that end again. Through a volatile
  // pointer, so that the pair is not left out.
  const uintptr_t before = breakNow();
  void* volatile block = std::malloc(bytes);
  if (block == nullptr) return;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  std::free(block);
  const uintptr_t end = breakNow();
  // Only a block that ends where the heap grew lies in the heap.
  if (before == uintptr_t(-1) || end == uintptr_t(-1) || start + bytes < before ||
      start + bytes > end)
    return;
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (end < first + kLargePage) return;
  // The heap can have only small pages below its first whole large page: that
  // room is taken once, so that the blocks that follow start in large pages.
  const size_t header = 4 * sizeof(void*);
  if (gSkipped == nullptr && first - start > header) gSkipped = std::malloc(first - start - header);
  madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

#else

void reserveHeap(size_t) {}

#endif

}  // namespace platform
