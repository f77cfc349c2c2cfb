// The bytes of an open regular file, seen in place, read-only, for as long as
// the object lives: no copy of the file is made, and pages no reader touches
// are never read. A file that cannot be mapped (not a regular file, empty, or
// the system refuses), or is smaller than asked, maps as nothing, and its
// reader reads it the usual way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;  // nothing mapped
  // Maps the file open as `fd` when it holds at least `fromSize` bytes.
  explicit MappedFile(int fd, uint64_t fromSize = 1);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  bool mapped() const { return fBytes != nullptr; }
  const uint8_t* data() const { return fBytes; }
  uint64_t size() const { return fSize; }

 private:
  const uint8_t* fBytes = nullptr;
  uint64_t fSize = 0;
};

}  // namespace platform
