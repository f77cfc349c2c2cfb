// The heap of a program that fills megabytes of small table nodes: grown once,
// in large pages where the system offers them, and kept when blocks are freed.
// Where a page fault costs microseconds, such a program spends much of its
// run taking fresh pages; a large page takes one fault for 512 small ones.
#pragma once

#include <cstddef>

namespace platform {

// Grows the heap by about `bytes` (at most 30 MB) at once and asks for large
// pages for it; freed blocks stay for the next allocations instead of going
// back to the system. Called first thing in main, before other threads start.
// Without large pages, or with an allocator of another make, it only keeps
// what is freed, or does nothing.
void reserveHeap(size_t bytes);

}  // namespace platform
