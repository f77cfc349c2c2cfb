// The COD file as the frame drives it when the output files are built.
#include "assembler/CodWriter.h"

#include "assembler/CodWriterInternal.h"
#include "assembler/NewTypes.h"
#include "assembler/SymTab.h"

namespace brevik {

namespace {

uint16_t RangeWalkNext = 0;  // directory block of the next range of the walk; 0 ends it
int RangeWalkLeft = 0;       // guards the walk against a chain that loops

bool VisitCodRange(uint32_t& highAddress) {
  if (RangeWalkLeft-- <= 0) return false;
  ReadCodDirectory(RangeWalkNext);
  ReloadMemoryMap();
  highAddress = uint16_t(CodDirectory().HighAddr);
  RangeWalkNext = uint16_t(CodDirectory().NextDir);
  if (RangeWalkNext == 0) RangeWalkLeft = 0;
  return true;
}

}  // namespace

bool FirstCodRange(uint32_t& highAddress) {
  RangeWalkNext = 0;
  RangeWalkLeft = kMaxCodRanges;
  return VisitCodRange(highAddress);
}

bool NextCodRange(uint32_t& highAddress) { return VisitCodRange(highAddress); }

void ResetCodRangeWalk() {
  RangeWalkNext = 0;
  RangeWalkLeft = 0;
}

void CompleteCodFile() {
  ReadCodDirectory(0);
  CodDirectory().IsExtended = Options.ExtendedMode == 1 ? 1 : 0;
  Run.Symbols.WriteCodSymbols();
  WriteCodTables();
  WriteCodDirectory();
}

}  // namespace brevik
