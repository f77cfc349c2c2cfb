/*
 * Gathers stream text in a 64 KiB array and hands it to the OutputFile in pieces. overflow() and
 * sync() drain the array, and xsputn() drains it first when a piece does not fit. finish() flushes
 * and reports whether the stream stayed good.
 */
#include "platform/OutputStream.h"

#include <cstring>

namespace platform {

OutputStream::Buffer::Buffer(OutputFile& file) : fFile(file) {
  setp(fBytes.data(), fBytes.data() + fBytes.size());
}

bool OutputStream::Buffer::drain() {
  const size_t n = static_cast<size_t>(pptr() - pbase());
  // Reset before the write, so bytes whose write fails are dropped, not retried.
  setp(fBytes.data(), fBytes.data() + fBytes.size());
  return n == 0 || (fFile.isOpen() && fFile.write(fBytes.data(), n));
}

OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // An EOF argument only asks for a drain; not_eof reports that it succeeded.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputStream::Buffer::xsputn(const char* s, std::streamsize n) {
  // 100 bytes with 50 free: drain first, then 64 KiB is free and the bytes are copied.
  if (n > epptr() - pptr() && !drain()) return 0;
  if (n <= epptr() - pptr()) {
    std::memcpy(pptr(), s, static_cast<size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  // A piece larger than the whole buffer goes straight to the file.
  return fFile.isOpen() && fFile.write(s, static_cast<size_t>(n)) ? n : 0;
}

int OutputStream::Buffer::sync() { return drain() ? 0 : -1; }

OutputStream::OutputStream(OutputFile& file) : std::ostream(nullptr), fBuffer(file) { rdbuf(&fBuffer); }

bool OutputStream::finish() {
  flush();
  return good();
}

}  // namespace platform
