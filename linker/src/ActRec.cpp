// Stand-in until activation records land: no link has any, so there is nothing
// to build and nothing to place.
#include "linker/src/Linker.h"
#include "objfile/UtMisc.h"

bool Linker::actRecScnExists() { return false; }
void Linker::buildCallGraph() {}
void Linker::buildInterferenceGraph() {}
void Linker::buildScnActivationRecordMap() {}

bool Linker::allocateActUnassigned(ActRecSet& records, std::list<Memory>&, std::string& error) {
  if (records.empty()) return true;
  const auto& [name, size] = *records.begin();
  error = "section '" + name + "' can not fit the section. Section '" + name +
          "' length=" + hexPrint(size, 4);
  return false;
}
