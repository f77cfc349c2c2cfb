// The two patching phases: the 12-bit core's call check, then every relocation
// of every module applied to that module's own copy of its sections.

#include "linker/src/Linker.h"
#include "linker/src/Patch.h"
#include "objfile/UtDebug.h"
#include "platform/Assert.h"
#include "platform/TraceOutput.h"

namespace {

// Writes one trace line for the relocation under the switch `sw`, naming the module and section
// before printing the relocation itself; nothing is written unless that debug switch is on.
void trace(const char* sw, const std::string& module, std::string_view section,
           const reloc& r) {
  if (!Debug(sw)) return;
  platform::traceOutput() << sw << "() -  file '" << module << "', section '" << section
                          << "',    reloc=";
  print(platform::traceOutput(), r);
}

}  // namespace

// Only the Base12 family is checked; every other family passes at once. The check walks each
// module's numbered sections and stops at the first refused call, with `error` set to the file and
// section prefix plus the rule's message.
bool Linker::verifyRelocations(std::string& error) {
  if (cInstSet != Base12) return true;
  // The page size comes from the processor and is passed to every check of this run.
  const uint32_t pageSize = getLocationsPerPage(cProcessor);
  for (const auto& module : cCoff)
    for (const auto& [number, scnName] : module->cScnNum) {
      // A section with no entry in the module's relocation map has nothing to check.
      auto relocs = module->cRelocs.find(scnName);
      if (relocs == module->cRelocs.end()) continue;
      for (const reloc& r : relocs->second) {
        trace("Linker::verifyRelocations", module->cName, scnName, r);
        std::string message;
        // The entry is built with a load start of 0, because the call check reads only the
        // symbol's value plus the addend.
        if (!patching::verifyBase12Call(pageSize, patching::entryOf(r, module->cSymTbl, module->cStrTbl, 0), message)) {
          error = patching::messagePrefix(module->cName, scnName) + message;
          return false;
        }
      }
    }
  return true;
}

// Each relocation of each loaded part of each module is written into that module's own copy of the
// section's bytes. The walk stops at the first refusal, and patches already written stay in place.
bool Linker::patchSections(std::string& error) {
  // The debug switch is read once per call rather than once for each relocation.
  const bool tracing = static_cast<bool>(Debug("Linker::patchSections"));
  for (const auto& module : cCoff) {
    for (const LoadedPart& part : loadedParts(*module)) {
      const std::string_view scnName = part.name;
      // Where the module's part of the section went.
      const uint32_t loadStart = part.start;
      auto relocs = module->cRelocs.find(scnName);
      // A part without relocations is skipped before its raw data is looked up. So contents are
      // required only for sections that carry relocations.
      if (relocs == module->cRelocs.end() || relocs->second.empty()) continue;
      auto data = module->cRawData.find(scnName);
      // Coff::verify refuses relocations of a section without contents.
      KV_ASSERT(data != module->cRawData.end());
      for (const reloc& r : relocs->second) {
        if (tracing) trace("Linker::patchSections", module->cName, scnName, r);
        std::string message;
        if (!doPatch(loadStart, data->second, r, module->cSymTbl, module->cStrTbl, message)) {
          error = patching::messagePrefix(module->cName, std::string(scnName)) + message;
          return false;
        }
      }
    }
  }
  return true;
}
