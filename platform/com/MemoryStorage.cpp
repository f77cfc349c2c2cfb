/*
 * Keeps every stream of the storage as a byte vector in one map keyed by name. The StreamStorage
 * overrides load, store, remove and test that map, and the two test accessors read and write the
 * same map directly.
 */
#include "platform/com/MemoryStorage.h"

namespace com {

MemoryStorage* MemoryStorage::create() {
  auto* s = new MemoryStorage();
  s->AddRef();
  return s;
}

bool MemoryStorage::streamBytes(const std::string& name, std::vector<uint8_t>& out) const {
  auto it = fStreams.find(name);
  if (it == fStreams.end()) return false;
  out = it->second;
  return true;
}

void MemoryStorage::setStreamBytes(const std::string& name, std::vector<uint8_t> bytes) {
  fStreams[name] = std::move(bytes);
}

HRESULT MemoryStorage::load(const std::string& name, std::vector<uint8_t>& bytes) {
  auto it = fStreams.find(name);
  if (it == fStreams.end()) return STG_E_FILENOTFOUND;
  bytes = it->second;
  return S_OK;
}

HRESULT MemoryStorage::store(const std::string& name, const std::vector<uint8_t>& bytes) {
  fStreams[name] = bytes;
  return S_OK;
}

HRESULT MemoryStorage::remove(const std::string& name) {
  // Erasing an absent name does nothing, so removing a missing stream still returns S_OK.
  fStreams.erase(name);
  return S_OK;
}

bool MemoryStorage::contains(const std::string& name) { return fStreams.count(name) != 0; }

}  // namespace com
