// Fuzz entry of dorrit: an input that the object-file reader accepts goes the
// program's whole way, its COD file and listing written in the scratch folder.
// Two sources lie there under the names the seeds give their first modules
// (relative names: the seeds were made so), so that the listing reads text and
// does not only miss files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codconv/src/DorritRun.h"
#include "objfile/UtError.h"
#include "objfile/fuzz/FuzzScratch.h"

namespace {

// Lines of each kind a listing meets: tabs, CR LF ends, a NUL, one longer than
// a line is read in, a last one without its end.
std::string sourceText() {
  std::string text;
  for (int line = 1; line <= 48; ++line)
    text += "\tnop\t; line " + std::to_string(line) + (line % 3 == 0 ? "\r\n" : "\n");
  text += std::string("\tmovlw\t1\0 after a NUL\n", 22);
  text += "; " + std::string(1100, 'x') + "\n";
  text += "\tend";
  return text;
}

void placeSources(const std::string& folder) {
  static const bool placed = [&folder] {
    const std::string text = sourceText();
    for (const char* name : {"/main.asm", "/table.asm"})
      fuzz::storeFile(folder + name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return true;
  }();
  (void)placed;
}

}  // namespace

void fuzzDorrit(const uint8_t* data, size_t size) {
  Error::quiet(true);
  const std::string& folder = fuzz::scratchFolder();
  placeSources(folder);
  fuzz::WorkIn here(folder);
  if (!fuzz::storeFile("fuzz.out", data, size)) return;
  DorritCommand command;
  command.executable = "fuzz.out";
  // Half the inputs are listed in short pages, each under its banner.
  command.pageLength = size % 2 ? 7 : 0;
  runDorrit(command);
}
