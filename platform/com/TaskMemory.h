// The task allocator: memory that one party allocates and another frees, such
// as the strings a component hands out. Every live block is counted, so a test
// can prove that each string was freed exactly once (count back to zero).
#pragma once

#include <cstddef>

void* CoTaskMemAlloc(size_t size);       // nullptr when memory runs out
void* CoTaskMemRealloc(void* block, size_t size);
void CoTaskMemFree(void* block);         // nullptr is allowed

namespace com {

// Blocks allocated and not yet freed, in the whole process (every module).
long liveTaskAllocations();

// Test hook: the next `count` allocations fail as if memory ran out.
void failNextTaskAllocations(int count);

}  // namespace com
