// Assertions that stay on in every build, independent of NDEBUG.
// They guard programming errors only; input problems are reported, never asserted.
#pragma once

namespace platform {
[[noreturn]] void assertFailed(const char* expr, const char* file, int line);
}

#define KV_ASSERT(expr) \
  ((expr) ? static_cast<void>(0) : ::platform::assertFailed(#expr, __FILE__, __LINE__))

// A place no run reaches while the program is right (after a report that ends
// the run, say): it fails as an assertion does, with `why` (a string literal).
#define KV_CANNOT_HAPPEN(why) ::platform::assertFailed("cannot happen: " why, __FILE__, __LINE__)
