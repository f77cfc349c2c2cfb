/*
 * Builds one std::ostream whose buffer sends each character and block straight to C's stdout.
 * Stream output and printf output therefore share a single FILE buffer and keep their relative
 * order.
 */
#include "TraceOutput.h"

#include <cstdio>
#include <streambuf>

namespace platform {
namespace {

class StdoutBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, stdout) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return std::streamsize(std::fwrite(s, 1, size_t(n), stdout));
  }
  int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

}  // namespace

std::ostream& traceOutput() {
  // Function-local statics are built once, on the first call, even when first calls race.
  static StdoutBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace platform
