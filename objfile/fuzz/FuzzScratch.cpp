/*
 * Gives the process one scratch folder, named as a temporary file's path plus ".d". A
 * function-local static Scratch makes it on first use, and that object's destructor removes it
 * with its contents. Also writes whole files and switches the current directory for a scope.
 */
#include "objfile/fuzz/FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/OutputFile.h"

namespace fuzz {

namespace {

// The folder is named after a temporary file, which keeps the name taken.
class Scratch {
 public:
  Scratch() {
    if (!fName.create()) return;
    fName.close();
    std::error_code error;
    if (std::filesystem::create_directory(fName.path() + ".d", error)) fFolder = fName.path() + ".d";
  }
  ~Scratch() {
    std::error_code error;
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, error);
  }
  const std::string& folder() const { return fFolder; }

 private:
  platform::TempFile fName;
  std::string fFolder;
};

}  // namespace

const std::string& scratchFolder() {
  static const Scratch scratch;
  // Targets can't run without the folder, so a failed creation aborts at once.
  if (scratch.folder().empty()) {
    std::fprintf(stderr, "fuzz: no scratch folder could be made under TMPDIR\n");
    std::abort();
  }
  return scratch.folder();
}

bool storeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // fclose runs even after a short write, and its own failure also gives false.
  return std::fclose(f) == 0 && ok;
}

WorkIn::WorkIn(const std::string& folder) : fBefore(std::filesystem::current_path().string()) {
  std::filesystem::current_path(folder);
}

WorkIn::~WorkIn() {
  std::error_code error;
  std::filesystem::current_path(fBefore, error);
}

}  // namespace fuzz
