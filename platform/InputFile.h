// A regular file read in pieces from its start, for readers that keep only the
// piece they are at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/RunFiles.h"

namespace platform {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens `path` (a native path) when it names a regular file; false otherwise.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return fFd >= 0; }
  uint64_t size() const { return fSize; }  // when it was opened
  // The file opened, for the run's list (RunFiles).
  const FileIdentity& identity() const { return fIdentity; }
  // Reads up to `count` bytes, fewer only at the end of the file; -1 when a read fails.
  ptrdiff_t read(char* into, size_t count);
  bool rewind();
  // The system's reason the last open or read failed ("Too many open files").
  const std::string& error() const { return fError; }

 private:
  int fFd = -1;
  uint64_t fSize = 0;
  FileIdentity fIdentity;
  std::string fError;
};

}  // namespace platform
