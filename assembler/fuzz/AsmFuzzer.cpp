// Fuzz target of the assembler's source reading: any bytes as a source file must
// assemble to a result, never a crash, an overrun or a hang.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "assembler/Brevik.h"
#include "assembler/Lex.h"
#include "assembler/NewTypes.h"
#include "objfile/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The source is named by its full path and the current folder stays as it is:
  // libFuzzer reads and writes its corpus by the paths it was given.
  static const std::string source = fuzz::scratchFolder() + "/f.asm";
  // A small budget keeps each runaway input quick; the paths are those of the real one.
  brevik::SetExpandedLineBudget(1000, 4);
  {
    std::ofstream out(source, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  try {
    brevik::AssembleSource("brevikwin " + source + " /e- /l- /q", "");
  } catch (const brevik::RunError&) {
  }
  return 0;
}
