// Fuzz target of the storage stream header and of text lines: whatever a
// project storage holds, a load takes at most what is there and what the
// buffer holds, and the line reader ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/MemoryStorage.h"
#include "stimulus/shared/StorageStreamHeader.h"
#include "stimulus/shared/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  com::ComPtr<com::MemoryStorage> stg;
  stg.attach(com::MemoryStorage::create());
  stg->setStreamBytes("QuilletStream", std::vector<uint8_t>(data, data + size));
  com::ComPtr<IStream> s;
  if (FAILED(stg->OpenStream(u"QuilletStream", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put())))
    __builtin_trap();
  const size_t capacity = 260;
  StorageStreamHeader h;
  std::string payload;
  HRESULT hr = ReadStorageStream(s.get(), kQuilletStreamVersion, capacity, h, payload);
  if (payload.size() > capacity) __builtin_trap();
  if (size >= kStorageStreamHeaderSize && payload.size() > size - kStorageStreamHeaderSize) __builtin_trap();
  if (FAILED(hr) && !payload.empty()) __builtin_trap();
  TextLineReader text(payload);
  std::string line;
  size_t lines = 0;
  while (ReadTextLine(text, line))
    if (++lines > payload.size() + 1) __builtin_trap();
  return 0;
}
