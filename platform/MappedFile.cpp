/*
 * Maps the whole file read-only and private only when it is regular, non-empty and at least
 * fromSize bytes; otherwise nothing is mapped, so the destructor unmaps nothing.
 */
#include "MappedFile.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace platform {

MappedFile::MappedFile(int fd, uint64_t fromSize) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      uint64_t(st.st_size) < fromSize)
    return;
  void* bytes = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (bytes == MAP_FAILED) return;
  fBytes = static_cast<const uint8_t*>(bytes);
  fSize = uint64_t(st.st_size);
}

MappedFile::~MappedFile() {
  if (fBytes) ::munmap(const_cast<uint8_t*>(fBytes), size_t(fSize));
}

}  // namespace platform
