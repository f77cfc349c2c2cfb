// Assertions that stay on in every build, independent of NDEBUG.
// They guard programming errors only; input problems are reported, never asserted.
#pragma once

namespace platform {
[[noreturn]] void assertFailed(const char* expr, const char* file, int line);
}

#define KV_ASSERT(expr) \
  ((expr) ? static_cast<void>(0) : ::platform::assertFailed(#expr, __FILE__, __LINE__))
