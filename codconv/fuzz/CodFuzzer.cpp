// Fuzz target of the COD reader: any bytes must give a Cod or one error, never a
// crash, an overrun or an endless loop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codfile/Cod.h"
#include "objfile/UtError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Error::quiet(true);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  int before = Error::errors();
  std::unique_ptr<Cod> cod = Cod::read(bytes, "fuzz.cod");
  // Exactly one report for a refused file, none for an accepted one.
  if ((cod == nullptr) != (Error::errors() == before + 1)) __builtin_trap();
  if (cod && (cod->cLineInfoTable.size() != cod->cDirectory.size() ||
              cod->cRawDataMap.size() != cod->cDirectory.size()))
    __builtin_trap();
  return 0;
}
