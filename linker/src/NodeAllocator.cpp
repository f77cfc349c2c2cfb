// tolvane's operator new and delete. A link makes hundreds of thousands of small
// objects (tree and list nodes, names, section contents) and frees few before it
// ends; the general allocator spent a hundred instructions or more on each. Here
// blocks of up to 256 bytes are cut from large slabs, by size class, and a freed
// block waits on its class's list for the next request of that class. Larger
// blocks go to malloc. tolvane runs one thread. Sanitizer builds keep the
// library's allocator, which is what lets them see misuse of the heap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__)

namespace {

// Every block is preceded by a header of one granule that holds its class (0:
// from malloc), so that a delete that is not told the size finds it; the
// granule keeps blocks aligned as operator new must.
constexpr size_t kGranule = alignof(std::max_align_t);
constexpr size_t kClasses = 256 / kGranule;
constexpr size_t kSlabBytes = size_t(1) << 20;

struct FreeBlock {
  FreeBlock* next;
};

FreeBlock* gFree[kClasses + 1];
char* gNext = nullptr;
char* gEnd = nullptr;

void* allocate(size_t n) {
  if (n > kClasses * kGranule) {
    // A size near the top of the range must not wrap round to a small block.
    if (n > SIZE_MAX - kGranule) throw std::bad_alloc();
    char* block = static_cast<char*>(std::malloc(n + kGranule));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<size_t*>(block) = 0;
    return block + kGranule;
  }
  size_t cls = n == 0 ? 1 : (n + kGranule - 1) / kGranule;
  if (FreeBlock* head = gFree[cls]) {
    gFree[cls] = head->next;
    return head;
  }
  size_t bytes = (cls + 1) * kGranule;
  if (static_cast<size_t>(gEnd - gNext) < bytes) {
    // The rest of the old slab (less than a block) is left unused.
    gNext = static_cast<char*>(std::malloc(kSlabBytes));
    if (gNext == nullptr) throw std::bad_alloc();
    gEnd = gNext + kSlabBytes;
  }
  char* block = gNext;
  gNext += bytes;
  *reinterpret_cast<size_t*>(block) = cls;
  return block + kGranule;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - kGranule;
  size_t cls = *reinterpret_cast<size_t*>(block);
  if (cls == 0) {
    std::free(block);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(p);
  freed->next = gFree[cls];
  gFree[cls] = freed;
}

void* allocateOrNull(size_t n) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

#endif
