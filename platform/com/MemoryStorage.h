// A storage held in memory: the project storage of tests, and a scratch storage.
#pragma once

#include "platform/com/StreamStorage.h"

namespace com {

class MemoryStorage final : public StreamStorage {
 public:
  // A new empty storage with one reference owned by the caller.
  static MemoryStorage* create();

  // Direct access for tests: the committed bytes of a stream.
  bool streamBytes(const std::string& name, std::vector<uint8_t>& out) const;
  void setStreamBytes(const std::string& name, std::vector<uint8_t> bytes);

 private:
  MemoryStorage() : StreamStorage("") {}
  HRESULT load(const std::string& name, std::vector<uint8_t>& bytes) override;
  HRESULT store(const std::string& name, const std::vector<uint8_t>& bytes) override;
  HRESULT remove(const std::string& name) override;
  bool contains(const std::string& name) override;

  std::map<std::string, std::vector<uint8_t>> fStreams;
};

}  // namespace com
