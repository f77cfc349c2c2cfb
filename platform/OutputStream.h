// A std::ostream onto an OutputFile: text made with stream operators goes to the
// file as it is made, never gathered whole in memory first. A failed write sets
// the stream's badbit; the file is still committed or discarded by its owner.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

#include "platform/OutputFile.h"

namespace platform {

class OutputStream : public std::ostream {
 public:
  // `file` may be unopened: every write then fails.
  explicit OutputStream(OutputFile& file);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Hands what is buffered to the file; false when any write failed.
  bool finish();

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(OutputFile& file);

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    bool drain();
    OutputFile& fFile;
    std::array<char, 64 * 1024> fBytes;
  };
  Buffer fBuffer;
};

}  // namespace platform
