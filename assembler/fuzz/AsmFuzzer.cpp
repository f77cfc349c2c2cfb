// Fuzz target of the assembler's source reading: any bytes as a source file must
// assemble to a result, never a crash, an overrun or a hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "assembler/Brevik.h"
#include "assembler/NewTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("brevik-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::filesystem::current_path(dir);
  {
    std::ofstream out("f.asm", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  try {
    brevik::AssembleSource("brevikwin f.asm /e- /l- /q", "");
  } catch (const brevik::RunError&) {
  }
  return 0;
}
