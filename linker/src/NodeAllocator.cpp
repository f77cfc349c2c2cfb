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

// A small block carries no header: its class is that of the run it was cut
// from. Runs are 64 KiB pieces of 1 MiB slabs, each serving one class, so a
// node costs its rounded size and nothing more (a header of one granule per
// block was a fifth of the link's memory). A sized delete names the class
// itself; an unsized one finds the run by address, and a block found in no slab
// came from malloc.
constexpr size_t kGranule = alignof(std::max_align_t);
constexpr size_t kClasses = 256 / kGranule;
constexpr size_t kRunBytes = size_t(1) << 16;
constexpr size_t kSlabBytes = size_t(1) << 20;
constexpr size_t kRunsPerSlab = kSlabBytes / kRunBytes;

struct FreeBlock {
  FreeBlock* next;
};

struct Slab {
  char* base;
  unsigned char runClass[kRunsPerSlab];
};

// Per class: the freed blocks and the unused rest of its current run.
struct Class {
  FreeBlock* free;
  char* next;
  char* end;
};

Class gClass[kClasses + 1];
// The slabs in the order they were made; few (one per MiB of small blocks),
// and searched only by an unsized delete.
Slab* gSlabs = nullptr;
size_t gSlabCount = 0;
size_t gSlabCapacity = 0;
size_t gRunsUsed = kRunsPerSlab;  // of the newest slab

// The class of a small request; an empty one takes a granule.
size_t classOf(size_t n) { return (n + kGranule - 1 + (n == 0)) / kGranule; }

// A block of the class from a fresh run, cut from the newest slab or a new one.
[[gnu::noinline]] void* fromNewRun(size_t cls) {
  if (gRunsUsed == kRunsPerSlab) {
    if (gSlabCount == gSlabCapacity) {
      size_t capacity = gSlabCapacity == 0 ? 16 : gSlabCapacity * 2;
      auto* grown = static_cast<Slab*>(std::realloc(gSlabs, capacity * sizeof(Slab)));
      if (grown == nullptr) throw std::bad_alloc();
      gSlabs = grown;
      gSlabCapacity = capacity;
    }
    auto* base = static_cast<char*>(std::aligned_alloc(kRunBytes, kSlabBytes));
    if (base == nullptr) throw std::bad_alloc();
    gSlabs[gSlabCount++].base = base;
    gRunsUsed = 0;
  }
  Slab& slab = gSlabs[gSlabCount - 1];
  slab.runClass[gRunsUsed] = static_cast<unsigned char>(cls);
  char* block = slab.base + gRunsUsed * kRunBytes;
  ++gRunsUsed;
  // A run's size is not a multiple of every class: the rest (less than a block) stays unused.
  gClass[cls].next = block + cls * kGranule;
  gClass[cls].end = block + kRunBytes;
  return block;
}

[[gnu::noinline]] void* allocateLarge(size_t n) {
  void* block = std::malloc(n);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// The common paths make no call, so that they need no frame.
void* allocate(size_t n) {
  if (n > kClasses * kGranule) return allocateLarge(n);
  size_t cls = classOf(n);
  Class& c = gClass[cls];
  if (FreeBlock* head = c.free) {
    c.free = head->next;
    return head;
  }
  size_t bytes = cls * kGranule;
  if (static_cast<size_t>(c.end - c.next) < bytes) return fromNewRun(cls);
  char* block = c.next;
  c.next += bytes;
  return block;
}

void releaseSmall(void* p, size_t cls) noexcept {
  auto* freed = static_cast<FreeBlock*>(p);
  freed->next = gClass[cls].free;
  gClass[cls].free = freed;
}

void releaseSized(void* p, size_t n) noexcept {
  if (p == nullptr) return;
  if (n > kClasses * kGranule) {
    std::free(p);
    return;
  }
  releaseSmall(p, classOf(n));
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  auto* at = static_cast<char*>(p);
  for (size_t i = gSlabCount; i-- > 0;) {
    const Slab& slab = gSlabs[i];
    if (at >= slab.base && at < slab.base + kSlabBytes) {
      releaseSmall(p, slab.runClass[static_cast<size_t>(at - slab.base) / kRunBytes]);
      return;
    }
  }
  std::free(p);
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
void operator delete(void* p, size_t n) noexcept { releaseSized(p, n); }
void operator delete[](void* p, size_t n) noexcept { releaseSized(p, n); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

#endif
