// The one way a file is opened for reading (openInput), and a regular file
// read in pieces from its start (InputFile), for readers that keep only the
// piece they are at. Every reader of the tools and the components opens its
// files through openInput, directly or through the readers of Path.h: the file
// opened goes on the run's list (RunFiles) as it opens, so that no output of
// the run may land on it, and a file the run has opened as an output is not
// read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "platform/Path.h"
#include "platform/RunFiles.h"

namespace platform {

// A file opened to read: its descriptor, or -1 with the reason in the
// system's words in `why`, `refused` where the run's list refused it ("Input
// file 'i' is the output file 'o'", without a full stop, as the system's
// reasons come). The caller closes the descriptor.
struct OpenedInput {
  int fd = -1;
  struct stat st {};
  std::string why;
  bool refused = false;
};

// Opens `path` to read, with `flags` besides read-only and close-on-exec: the
// name as given, else the one entry of its folder that matches it ignoring
// case. A regular file opened is recorded on the run's list as `as` says; one
// the run has opened as an output is closed again, and refused.
OpenedInput openInput(const std::string& path, int flags, const ReadAs& as = {});

// For a file that another program reads (the simulator an attached SCL file):
// opened and closed as openInput would, so that it goes on the run's list.
// "" when it may be read (or is no file), else the refusal as a sentence.
// With `read`, the identity of the regular file opened.
std::string noteInput(const std::string& path, const ReadAs& as, FileIdentity* read = nullptr);

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens `path` (a native path) when it names a regular file; false otherwise.
  bool open(const std::string& path, const ReadAs& as = {});
  void close();
  bool isOpen() const { return fFd >= 0; }
  uint64_t size() const { return fSize; }  // when it was opened
  // Reads up to `count` bytes, fewer only at the end of the file; -1 when a read fails.
  ptrdiff_t read(char* into, size_t count);
  bool rewind();
  // Why the last open or read failed ("Too many open files").
  const std::string& error() const { return fError; }

 private:
  int fFd = -1;
  uint64_t fSize = 0;
  std::string fError;
};

}  // namespace platform
