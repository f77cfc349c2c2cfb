/*
 * Reads the executable into a Coff, converts it with Coff2Cod, numbers and writes the Cod, and
 * hands the result to `end` before the locals are destroyed.
 */
#include "codconv/src/DorritRun.h"

#include <memory>

#include "codconv/src/Coff2Cod.h"
#include "objfile/CoffFile.h"
#include "platform/RunFiles.h"

bool runDorrit(const DorritCommand& command, void (*end)(bool ok)) {
  platform::RunScope run;
  std::unique_ptr<Coff> coff = Coff::make(command.executable);
  Coff2Cod converter;
  Cod* cod = coff ? converter.transform(*coff, command.pageLength, command.noListing) : nullptr;
  const bool ok = cod && cod->numberAndWrite();
  if (end) end(ok);
  return ok;
}
