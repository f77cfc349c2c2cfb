// Stand-in until the executable writer lands.
#include "linker/src/Linker.h"


// Sets the error text and returns false, so no executable can be built. The other output steps
// below report success without doing anything.
bool Linker::buildOutputScnNum(std::string& error) {
  error = "executable output is not available in this build of the linker.";
  return false;
}
bool Linker::buildOutputSymbolTbl(std::string&) { return true; }
bool Linker::buildOutputRawData(std::string&) { return true; }
bool Linker::buildOutputLineInfo(std::string&) { return true; }
bool Linker::addInitScnNames(std::string&) { return true; }
bool Linker::buildOutputScnHdrs(std::string&) { return true; }
bool Linker::buildOutputHdrs(std::string&) { return true; }
void Linker::buildOutputHoles() {}

// Sums the sizes in 64 bits and caps the total at 0xFFFFFFFF instead of wrapping: pages of
// 0x80000000 and 0x80000001 give 0x100000001, returned as 0xFFFFFFFF.
uint32_t Linker::calcProgMemSize() const {
  uint64_t total = 0;
  for (const auto& page : cCodePage) total += page.size();
  return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}
