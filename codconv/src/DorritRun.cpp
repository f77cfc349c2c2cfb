#include "codconv/src/DorritRun.h"

#include <memory>

#include "codconv/src/Coff2Cod.h"
#include "objfile/CoffFile.h"

bool runDorrit(const DorritCommand& command) {
  std::unique_ptr<Coff> coff = Coff::make(command.executable);
  if (!coff) return false;
  Coff2Cod converter;
  Cod* cod = converter.transform(*coff, command.pageLength, command.noListing);
  return cod && cod->numberAndWrite();
}
