// A fuzz target's scratch folder: one per process, made under TMPDIR on first
// use and removed with everything in it when the process ends normally.
// Targets write their input and their outputs there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

const std::string& scratchFolder();

// Writes `size` bytes to `path`, replacing the file; false when it cannot.
bool storeFile(const std::string& path, const uint8_t* data, size_t size);

// Makes `folder` the current one while it lives, so that names relative to it
// (the sources an executable names) are found there. libFuzzer writes its
// findings under relative names too: give it absolute ones.
class WorkIn {
 public:
  explicit WorkIn(const std::string& folder);
  ~WorkIn();
  WorkIn(const WorkIn&) = delete;
  WorkIn& operator=(const WorkIn&) = delete;

 private:
  std::string fBefore;
};

}  // namespace fuzz
