/*
 * Sends each fuzz input through the object-file readers. The bytes go to one reused scratch file
 * and are read back as a Coff or an Archive. Whatever reads is printed, verified, written to a
 * counting sink, copied and sized. Reporting is silenced before each input.
 */
#include "objfile/fuzz/FuzzEntries.h"

#include <cstdio>
#include <sstream>

#include "objfile/ArFile.h"
#include "objfile/UtError.h"
#include "objfile/fuzz/FuzzScratch.h"
#include "platform/OutputFile.h"

namespace {

// One scratch file per process, rewritten for every input.
const std::string& scratchPath() {
  static platform::TempFile file;
  if (file.path().empty()) {
    // Created once and then closed, so each store() reopens it by path and replaces its contents.
    file.create();
    file.close();
  }
  return file.path();
}

bool store(const uint8_t* data, size_t size) { return fuzz::storeFile(scratchPath(), data, size); }

void exercise(const Coff& coff) {
  // Dumping megabytes of zero-filled sections teaches the fuzzer nothing.
  uint64_t bytes = 0;
  for (const auto& [name, data] : coff.cRawData) bytes += data.size();
  if (bytes < 65536) {
    std::ostringstream dump;
    coff.print(dump);
  }
  coff.verify();
  size_t written = 0;
  // The sink accepts every chunk, so the whole image is produced without touching disk.
  coff.write([&written](const uint8_t*, size_t n) {
    written += n;
    return true;
  });
  // coff is const, so the layout step runs on a copy.
  Coff copy(coff);
  copy.preWrite();
  copy.size();
}

}  // namespace

void fuzzCoffImage(const uint8_t* data, size_t size) {
  Error::quiet(true);
  if (!store(data, size)) return;
  if (std::unique_ptr<Coff> coff = Coff::make(scratchPath())) exercise(*coff);
  // The same image as a member behind a library header's worth of bytes.
  std::FILE* f = std::fopen(scratchPath().c_str(), "rb");
  if (!f) return;
  if (std::unique_ptr<Coff> coff = Coff::make(f, 0, "member")) coff->size();
  std::fclose(f);
}

void fuzzArchiveImage(const uint8_t* data, size_t size) {
  Error::quiet(true);
  if (!store(data, size)) return;
  std::unique_ptr<Archive> archive = Archive::make(scratchPath());
  if (!archive) return;
  for (const auto& member : archive->cMembers) member->size();
  Archive copy(*archive);
  if (!copy.cSymbols.empty())
    if (auto coff = copy.getCoff(copy.cSymbols.begin()->first)) exercise(*coff);
}
