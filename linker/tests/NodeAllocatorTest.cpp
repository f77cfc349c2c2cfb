// tolvane's operator new and delete (linker/src/NodeAllocator.cpp), linked into
// this program as they are into tolvane: every allocation here goes through them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Sizes at the top of the range must fail, never wrap round to a small block.
TEST(NodeAllocator, HugeRequestsFail) {
  for (size_t n : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - 8, SIZE_MAX - 15, SIZE_MAX - 16,
                   SIZE_MAX / 2}) {
    EXPECT_THROW(::operator delete(::operator new(n)), std::bad_alloc) << n;
    EXPECT_EQ(::operator new(n, std::nothrow), nullptr) << n;
  }
}

// Blocks of every small class and beyond are aligned, keep what is written to
// them and do not overlap, also when freed blocks are handed out again, whether
// they were freed with their size or without it.
TEST(NodeAllocator, BlocksAreAlignedAndApart) {
  struct Block {
    unsigned char* p;
    size_t n;
    unsigned char fill;
  };
  std::vector<Block> blocks;
  unsigned char fill = 0;
  for (int round = 0; round < 3; ++round) {
    for (size_t n : {0, 1, 15, 16, 17, 100, 255, 256, 257, 4096, 1 << 21}) {
      auto* p = static_cast<unsigned char*>(::operator new(n));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << n;
      std::memset(p, ++fill, n);
      blocks.push_back({p, n, fill});
    }
    std::vector<Block> kept;
    for (size_t i = 0; i < blocks.size(); ++i) {
      const Block& b = blocks[i];
      for (size_t k = 0; k < b.n; ++k) ASSERT_EQ(b.p[k], b.fill) << "block of " << b.n << " bytes";
      if (i % 4 == 1) ::operator delete(b.p);
      else if (i % 4 == 3) ::operator delete(b.p, b.n);
      else kept.push_back(b);
    }
    blocks.swap(kept);
  }
  for (const Block& b : blocks) ::operator delete(b.p);
}

// Many blocks of one class fill several runs and slabs; freed ones come back
// before new memory is cut, whichever delete freed them.
TEST(NodeAllocator, FreedBlocksAreReused) {
  std::vector<void*> blocks;
  for (int i = 0; i < 40000; ++i) blocks.push_back(::operator new(48));
  void* a = blocks[123];
  void* b = blocks[39000];
  ::operator delete(a);
  ::operator delete(b, 48);
  void* first = ::operator new(40);
  void* second = ::operator new(33);
  EXPECT_EQ(first, b);
  EXPECT_EQ(second, a);
  blocks[123] = second;
  blocks[39000] = first;
  for (void* p : blocks) ::operator delete(p, 48);
}

}  // namespace
